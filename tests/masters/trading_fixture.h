#pragma once
// The trading masters' tests: the masters fixture, and the lookup window
// answered by the test instead of a person.

#include "masters_fixture.h"

#include "lookup/request.h"

#include <functional>

// While it lives, every lookup the window opens is answered by `answer`
// (which sees the request and sets Help_Value1..3); it counts the lookups.
class Lookup_Answers {
public:
    explicit Lookup_Answers(std::function<void()> answer = [] { Clear_Help_Values(); })
    {
        Set_Lookup_Window_Opener([this, answer] {
            ++opened;
            answer();
        });
    }
    ~Lookup_Answers() { Set_Lookup_Window_Opener(nullptr); }
    int opened = 0;
};

// An answer that picks the row: id, code, name.
inline std::function<void()> Pick(const QString &id, const QString &code, const QString &name)
{
    return [=] {
        Help_Value1 = id;
        Help_Value2 = code;
        Help_Value3 = name;
    };
}
