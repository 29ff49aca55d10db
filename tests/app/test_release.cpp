// What a release names and holds: each build names the release and the
// commit it was built from (velmora --version, the package's version and
// file name), a later commit's build reading higher; the package holds
// what `cmake --install` installs, and the one file it adds is the one the
// README names; its changelog is CHANGELOG.md's.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>

namespace {

struct Ran {
    int exitCode = -1;
    QString output;
};

Ran Run_Command(const QString &program, const QStringList &args, const QString &folder = QString(),
        const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!folder.isEmpty())
        p.setWorkingDirectory(folder);
    p.start(program, args);
    p.closeWriteChannel();
    p.waitForFinished(600000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll()).trimmed()};
}

QString Text_Of(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

bool Write(const QString &path, const QString &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(text.toUtf8()) == text.toUtf8().size();
}

// The version a build of the git checkout in folder names: the release,
// the count of commits up to HEAD and HEAD's name, and ".dirty" when its
// tracked files hold changes not committed.
QString Version_Of_Checkout(const QString &release, const QString &folder)
{
    const Ran count = Run_Command(QStringLiteral("git"), {QStringLiteral("-C"), folder, QStringLiteral("rev-list"), QStringLiteral("--count"), QStringLiteral("HEAD")});
    const Ran commit = Run_Command(QStringLiteral("git"), {QStringLiteral("-C"), folder, QStringLiteral("rev-parse"), QStringLiteral("--short=12"), QStringLiteral("HEAD")});
    const Ran changes = Run_Command(QStringLiteral("git"), {QStringLiteral("-C"), folder, QStringLiteral("status"), QStringLiteral("--porcelain"),
                                                             QStringLiteral("--untracked-files=no")});
    return QStringLiteral("%1+%2.g%3%4").arg(release, count.output, commit.output, changes.output.isEmpty() ? QString() : QStringLiteral(".dirty"));
}

// Whether version a is older than b to the system's package tool.
bool Older(const QString &a, const QString &b)
{
    return Run_Command(QStringLiteral("dpkg"), {QStringLiteral("--compare-versions"), a, QStringLiteral("lt"), b}).exitCode == 0;
}

// A project of nothing but the program's version step, as src/ wires it:
// written again at every build.
const char *const Small_Project = R"(cmake_minimum_required(VERSION 3.25)
project(small VERSION 2.3.0 LANGUAGES NONE)
add_custom_target(version ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR} -DBASE=${PROJECT_VERSION}
    -DMAINTAINER=Supplier -DOUT=${PROJECT_BINARY_DIR}/generated -P @SCRIPT@
  BYPRODUCTS ${PROJECT_BINARY_DIR}/generated/app/version.h ${PROJECT_BINARY_DIR}/generated/version.txt
  VERBATIM)
)";

// The small project's sources in a folder of their own, configured to build
// in another: git run in the sources, the version a build names.
class Small_Checkout : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        source = dir.path() + QStringLiteral("/source");
        build = dir.path() + QStringLiteral("/build");
        ASSERT_TRUE(QDir().mkpath(source));
        QString project = QString::fromLatin1(Small_Project);
        project.replace(QLatin1String("@SCRIPT@"), QStringLiteral(VELMORA_SOURCE_DIR "/cmake/version.cmake"));
        ASSERT_TRUE(Write(source + QStringLiteral("/CMakeLists.txt"), project));
        ASSERT_EQ(Run_Command(QStringLiteral("cmake"), {QStringLiteral("-S"), source, QStringLiteral("-B"), build, QStringLiteral("-G"), QStringLiteral("Ninja")}).exitCode, 0);
    }
    void Git(const QStringList &args)
    {
        const Ran r = Run_Command(QStringLiteral("git"), QStringList{QStringLiteral("-c"), QStringLiteral("user.name=Tester"), QStringLiteral("-c"),
                                                                     QStringLiteral("user.email=tester@localhost")} + args,
                                  source);
        EXPECT_EQ(r.exitCode, 0) << args.join(' ').toStdString() << ": " << r.output.toStdString();
    }
    // A file of the sources, written and committed.
    void Commit(const QString &file, const QString &text, const QString &message)
    {
        ASSERT_TRUE(Write(source + '/' + file, text));
        Git({QStringLiteral("add"), file});
        Git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), message});
    }
    QString Built_Version()
    {
        const Ran r = Run_Command(QStringLiteral("cmake"), {QStringLiteral("--build"), build});
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        return Text_Of(build + QStringLiteral("/generated/version.txt")).section('\n', 0, 0);
    }
    QTemporaryDir dir;
    QString source, build;
};

} // namespace

// Two builds of different commits in one build folder (no new configure
// between them) name each its own commit, the later one higher; sources
// outside a git checkout name the release alone. Every build read "1.0.0"
// before, 62 commits apart.
TEST_F(Small_Checkout, TwoBuildsOfDifferentCommitsNameEachItsCommitTheLaterHigher)
{
    // Outside a checkout: the release alone.
    EXPECT_EQ(Built_Version().toStdString(), "2.3.0");

    Git({QStringLiteral("init"), QStringLiteral("-q")});
    Git({QStringLiteral("add"), QStringLiteral("CMakeLists.txt")});
    Git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("first")});
    const QString first = Built_Version();
    EXPECT_EQ(first.toStdString(), Version_Of_Checkout(QStringLiteral("2.3.0"), source).toStdString());
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("^2\\.3\\.0\\+1\\.g[0-9a-f]{12}$")))) << first.toStdString();
    EXPECT_TRUE(Text_Of(build + QStringLiteral("/generated/app/version.h")).contains(QStringLiteral("#define VELMORA_VERSION \"%1\"").arg(first)));

    Commit(QStringLiteral("notes.txt"), QStringLiteral("a change\n"), QStringLiteral("second"));
    const QString second = Built_Version();
    EXPECT_EQ(second.toStdString(), Version_Of_Checkout(QStringLiteral("2.3.0"), source).toStdString());
    EXPECT_NE(second, first);
    EXPECT_TRUE(Older(first, second)) << first.toStdString() << " is not older than " << second.toStdString();
}

// A build of a checkout whose tracked files were changed and not committed
// is not the commit it names, and says so; above that commit's own build
// to the package tool, below the next commit's. A file git does not track
// changes nothing. Before, such a build named the clean commit.
TEST_F(Small_Checkout, ABuildWithChangesNotCommittedSaysSoInItsVersion)
{
    Git({QStringLiteral("init"), QStringLiteral("-q")});
    Commit(QStringLiteral("CMakeLists.txt"), Text_Of(source + QStringLiteral("/CMakeLists.txt")), QStringLiteral("first"));
    Commit(QStringLiteral("notes.txt"), QStringLiteral("a note\n"), QStringLiteral("notes"));
    const QString clean = Built_Version();
    EXPECT_TRUE(clean.contains(QRegularExpression(QStringLiteral("^2\\.3\\.0\\+2\\.g[0-9a-f]{12}$")))) << clean.toStdString();

    ASSERT_TRUE(Write(source + QStringLiteral("/untracked.txt"), QStringLiteral("not the sources'\n")));
    EXPECT_EQ(Built_Version().toStdString(), clean.toStdString()) << "an untracked file";

    struct Case {
        const char *what;
        std::function<void()> change;
    };
    const Case changes[] = {
        {"a file changed", [&] { ASSERT_TRUE(Write(source + QStringLiteral("/notes.txt"), QStringLiteral("another note\n"))); }},
        {"a change staged", [&] { Git({QStringLiteral("add"), QStringLiteral("notes.txt")}); }},
        {"a file removed", [&] {
             Git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});
             ASSERT_TRUE(QFile::remove(source + QStringLiteral("/notes.txt")));
         }},
    };
    for (const Case &c : changes) {
        c.change();
        const QString dirty = Built_Version();
        EXPECT_EQ(dirty.toStdString(), (clean + QStringLiteral(".dirty")).toStdString()) << c.what;
        EXPECT_TRUE(Older(clean, dirty)) << c.what << ": " << dirty.toStdString();
        EXPECT_TRUE(Text_Of(build + QStringLiteral("/generated/app/version.h")).contains(QStringLiteral("\"%1\"").arg(dirty))) << c.what;
    }

    Git({QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard")});
    EXPECT_EQ(Built_Version().toStdString(), clean.toStdString()) << "the changes undone";
    Commit(QStringLiteral("notes.txt"), QStringLiteral("the change\n"), QStringLiteral("third"));
    const QString next = Built_Version();
    EXPECT_TRUE(Older(clean + QStringLiteral(".dirty"), next)) << next.toStdString();
    EXPECT_FALSE(next.endsWith(QLatin1String(".dirty"))) << next.toStdString();
}

// The programs of this build name the commit of the checkout they were
// built from, and the release beside it.
TEST(Release, TheProgramsNameTheCommitTheyWereBuiltFrom)
{
    if (Run_Command(QStringLiteral("git"), {QStringLiteral("-C"), QStringLiteral(VELMORA_SOURCE_DIR), QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).exitCode != 0)
        GTEST_SKIP() << "the sources are not a git checkout: the programs name the release alone";
    const QString version = Version_Of_Checkout(QStringLiteral(VELMORA_RELEASE), QStringLiteral(VELMORA_SOURCE_DIR));
    EXPECT_EQ(Run_Command(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("--version")}).output.toStdString(), "velmora " + version.toStdString());
    EXPECT_EQ(Run_Command(QStringLiteral(VELMORA_SETUP_PROGRAM), {QStringLiteral("--version")}).output.toStdString(),
              "velmora-setup " + version.toStdString());
}

// The files under folder, by their path below it.
QStringList Files_Under(const QString &folder)
{
    QStringList out;
    for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
        out << it.next().mid(folder.size() + 1);
    out.sort();
    return out;
}

namespace {

// A file that stands where the firm's package is made, kept as it was: the
// firm's own package, or one made for the test (a package made before the
// tests), removed again.
class Firms_Package {
public:
    explicit Firms_Package(const QString &path)
        : m_path(path), m_stood(QFileInfo::exists(path))
    {
        if (!m_stood)
            Write(m_path, QStringLiteral("a package made before the tests\n"));
        QFile f(m_path);
        if (f.open(QIODevice::ReadOnly))
            m_bytes = f.readAll();
        m_modified = QFileInfo(m_path).lastModified();
    }
    ~Firms_Package()
    {
        if (!m_stood)
            QFile::remove(m_path);
    }
    // Still there, the same to the byte and untouched.
    bool Untouched() const
    {
        QFile f(m_path);
        return !m_bytes.isEmpty() && f.open(QIODevice::ReadOnly) && f.readAll() == m_bytes && QFileInfo(m_path).lastModified() == m_modified;
    }

private:
    QString m_path;
    bool m_stood;
    QByteArray m_bytes;
    QDateTime m_modified;
};

} // namespace

// scripts/package's package against `cmake --install build --strip`, file
// by file: the package adds Debian's changelog.Debian.gz alone, which the
// README names as the one file that differs, and every other file is the
// same to the byte. The package's version, its file name and the program
// name one version; its maintainer is where velmora --help says to report
// a problem; its changelog holds every release of CHANGELOG.md. Before,
// the package held one file more than the README said, its changelog one
// generated line, and nothing named where to report a problem. The test
// makes its package in a folder of its own: the firm's, made before the
// tests where scripts/package puts it (build/velmora_<version>_<arch>.deb),
// was overwritten and removed by it.
TEST(Release, ThePackageHoldsWhatCmakeInstallsAndTheReadmeSaysWhatDiffers)
{
    const QString top = QStringLiteral(VELMORA_SOURCE_DIR);
    if (QFileInfo(top + QStringLiteral("/build")).canonicalFilePath() != QFileInfo(QStringLiteral(VELMORA_BINARY_DIR)).canonicalFilePath())
        GTEST_SKIP() << "scripts/package packs the checkout's build/, not this build folder";
    if (Run_Command(QStringLiteral("dpkg-deb"), {QStringLiteral("--version")}).exitCode != 0)
        GTEST_SKIP() << "no dpkg-deb";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString arch = Run_Command(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).output;
    const QString built = Run_Command(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("--version")}).output.section(' ', 1);
    ASSERT_FALSE(built.isEmpty());
    const Firms_Package firms(QStringLiteral("%1/build/velmora_%2_%3.deb").arg(top, built, arch));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VELMORA_JOBS"), QStringLiteral("2"));
    env.remove(QStringLiteral("VELMORA_MAINTAINER"));
    const QString folder = dir.path() + QStringLiteral("/made");
    const Ran packaged = Run_Command(top + QStringLiteral("/scripts/package"), {folder}, top, env);
    ASSERT_EQ(packaged.exitCode, 0) << packaged.output.toStdString();
    const QString deb = packaged.output.section('\n', -1);
    // The program as the package's build left it.
    const QString version = Run_Command(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("--version")}).output.section(' ', 1);
    ASSERT_FALSE(version.isEmpty());
    EXPECT_EQ(deb.toStdString(), QStringLiteral("%1/velmora_%2_%3.deb").arg(folder, version, arch).toStdString());
    EXPECT_EQ(Run_Command(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Version")}).output.toStdString(), version.toStdString());
    const QString maintainer = Run_Command(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Maintainer")}).output;
    EXPECT_FALSE(maintainer.isEmpty());
    EXPECT_TRUE(Run_Command(QStringLiteral(VELMORA_PROGRAM), {QStringLiteral("--help")}).output.contains(QStringLiteral("Report a problem to ") + maintainer));

    const QString fromPackage = dir.path() + QStringLiteral("/package");
    const QString installed = dir.path() + QStringLiteral("/installed");
    ASSERT_EQ(Run_Command(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, fromPackage}).exitCode, 0);
    QFile::remove(deb);
    QProcessEnvironment destination = QProcessEnvironment::systemEnvironment();
    destination.insert(QStringLiteral("DESTDIR"), installed);
    const Ran install = Run_Command(QStringLiteral("cmake"), {QStringLiteral("--install"), QStringLiteral(VELMORA_BINARY_DIR), QStringLiteral("--prefix"),
                                                      QStringLiteral("/usr"), QStringLiteral("--strip")},
                            QString(), destination);
    ASSERT_EQ(install.exitCode, 0) << install.output.toStdString();

    const QString added = QStringLiteral("usr/share/doc/velmora/changelog.Debian.gz");
    QStringList packageFiles = Files_Under(fromPackage);
    const QStringList installedFiles = Files_Under(installed);
    EXPECT_TRUE(packageFiles.removeOne(added));
    EXPECT_EQ(packageFiles.join('\n').toStdString(), installedFiles.join('\n').toStdString());
    for (const QString &file : installedFiles) {
        QFile a(fromPackage + '/' + file), b(installed + '/' + file);
        EXPECT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll()) << file.toStdString() << " differs";
    }
    for (const char *file : {"usr/bin/velmora", "usr/bin/velmora-setup", "usr/share/doc/velmora/README.md", "usr/share/doc/velmora/CHANGELOG.md"})
        EXPECT_TRUE(installedFiles.contains(QLatin1String(file))) << file;
    const QString readme = Text_Of(QStringLiteral(VELMORA_README));
    EXPECT_TRUE(readme.simplified().contains(
        QLatin1String("`cmake --install build --strip` installs the same files from a build, all but `changelog.Debian.gz`")));

    // Debian's changelog: this version first, then every earlier release.
    const Ran changelog = Run_Command(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("gzip -dc \"$1\""), QStringLiteral("unzip"),
                                                       fromPackage + '/' + added});
    ASSERT_EQ(changelog.exitCode, 0);
    EXPECT_TRUE(changelog.output.startsWith(QStringLiteral("velmora (%1) stable; urgency=medium").arg(version))) << changelog.output.left(200).toStdString();
    static const QRegularExpression release(QStringLiteral("^## (\\S+) (\\S+)"), QRegularExpression::MultilineOption);
    QStringList releases;
    bool unreleased = false;
    for (auto it = release.globalMatch(Text_Of(QStringLiteral(VELMORA_SOURCE_DIR "/CHANGELOG.md"))); it.hasNext();) {
        const QRegularExpressionMatch heading = it.next();
        // What the next release will hold gathers on top under "(unreleased)";
        // the package gives the newest entry this build's version, and each
        // after it its own.
        if (releases.isEmpty() && !unreleased && heading.captured(2) == QLatin1String("(unreleased)"))
            unreleased = true;
        else
            releases << heading.captured(1);
    }
    ASSERT_GE(releases.size(), 2);
    EXPECT_EQ(releases.first().toStdString(), VELMORA_RELEASE) << "CHANGELOG.md's newest release is the project's";
    for (const QString &r : releases.mid(unreleased ? 0 : 1))
        EXPECT_TRUE(changelog.output.contains(QStringLiteral("velmora (%1) stable").arg(r))) << r.toStdString();
    EXPECT_TRUE(firms.Untouched()) << "the package made before the tests";
}
