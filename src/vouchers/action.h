#pragma once
// The retried one-transaction action is shared by every document from core.
#include "core/action.h"
