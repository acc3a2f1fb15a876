// Programs and pipes: the argument and environment blocks, where programs
// are looked for (beside the executable, never the current directory or the
// PATH), pipes read with DosRead, standard output redirected with
// DosDupHandle, and the results of DosExecPgm and DosWaitChild. A copy of the
// resource report korvex-rmview lies beside this test.
#include "dos/exec_blocks.h"
#include "dos/program_path.h"

#include <os2/bsedos.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using os2::dos::argumentsOf;
using os2::dos::environmentOf;

// A fresh directory, removed at the end; optionally the current one.
class TempDir {
public:
    // mkdtemp() writes the chosen name over the X's, so the template must be a writable array and
    // not a literal.
    TempDir() {
        char templ[] = "/tmp/korvex-exec-XXXXXX";
        path_ = mkdtemp(templ);
    }
    // Leaves the directory before removing it, if enter() was called. ADD_FAILURE is used because
    // the ASSERT macros return from the function and cannot stand in a destructor.
    ~TempDir() {
        if (!old_.empty() && chdir(old_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << old_;
        fs::remove_all(path_);
    }
    void enter() {
        old_ = fs::current_path();
        ASSERT_EQ(chdir(path_.c_str()), 0);
    }
    const std::string& path() const { return path_; }
    // The name may contain directories, which are made first. The permissions are set after
    // writing and replace those the umask left; by default the file cannot be executed.
    void file(const std::string& name, const std::string& text,
              fs::perms perms = fs::perms::owner_read | fs::perms::owner_write) const {
        fs::create_directories(fs::path(path_ + "/" + name).parent_path());
        std::ofstream(path_ + "/" + name) << text;
        fs::permissions(path_ + "/" + name, perms);
    }

private:
    // old_ stays empty until enter(), which tells the destructor that there is nowhere to return
    // to.
    std::string path_, old_;
};

// Builds an OS/2 block: a NUL after each string and one more at the end, so {"A=1"} becomes A=1
// NUL NUL. The result contains NULs, so its length comes from the std::string and not from
// strlen().
std::string block(std::initializer_list<std::string> parts) {
    std::string out;
    for (const std::string& p : parts) out += p + '\0';
    return out + '\0';
}

TEST(ExecBlocks, ArgumentsAreSplitAtBlanksWithoutAShell) {
    struct Case {
        std::string block;
        std::vector<std::string> argv;
    };
    // The first string of a block is the program's name; the second is split at blanks. Quotes
    // keep blanks together and vanish: e"f g" gives ef g, and "" gives an empty argument. An empty
    // second string adds no argument. Shell characters such as $( and > come through as plain
    // text.
    const Case cases[] = {
        {block({"RMVIEW", " /HW "}), {"RMVIEW", "/HW"}},
        {block({"RMVIEW", " /IRQ "}), {"RMVIEW", "/IRQ"}},
        {block({"X", "a  b\t\"c d\" \"\" e\"f g\""}), {"X", "a", "b", "c d", "", "ef g"}},
        {block({"X", ""}), {"X"}},
        {block({"X", "$(rm -rf /); `id` > f | g"}),
         {"X", "$(rm", "-rf", "/);", "`id`", ">", "f", "|", "g"}},
    };
    for (const Case& c : cases) {
        auto got = argumentsOf(c.block.c_str(), "fallback");
        ASSERT_TRUE(got) << c.block;
        EXPECT_EQ(*got, c.argv) << c.block;
    }
    // Without a block the fallback name becomes the sole argument.
    EXPECT_EQ(*argumentsOf(nullptr, "RMVIEW.EXE"), std::vector<std::string>{"RMVIEW.EXE"});
    // No NUL within the permitted length: the block must be refused, not searched further.
    std::string endless(os2::dos::kMaxExecBlock + 10, 'a');
    EXPECT_FALSE(argumentsOf(endless.c_str(), "x"));
}

TEST(ExecBlocks, EnvironmentBlocks) {
    // Built by count, because a std::string made from the literal "\0\0" would stop at the first
    // NUL and be empty.
    const std::string empty(2, '\0');
    EXPECT_EQ(*environmentOf(empty.c_str()), std::vector<std::string>{});
    EXPECT_EQ(*environmentOf(""), std::vector<std::string>{});  // a single NUL
    const std::string two = block({"A=1", "PATH=/x y"});
    EXPECT_EQ(*environmentOf(two.c_str()), (std::vector<std::string>{"A=1", "PATH=/x y"}));
    // One entry without an equals sign refuses the whole block, including the good entry before
    // it.
    const std::string bad = block({"A=1", "NOEQUALS"});
    EXPECT_FALSE(environmentOf(bad.c_str()));
    std::string endless(os2::dos::kMaxExecBlock + 10, 'a');
    // With the text now starting a=aaa the entry has its equals sign, so the refusal has to come
    // from the missing end.
    endless[1] = '=';
    EXPECT_FALSE(environmentOf(endless.c_str()));
}

TEST(ProgramPath, OnlyThePlatformsProgramsOnlyBesideTheExecutable) {
    struct Case {
        const char* os2Name;
        const char* host;  // nullptr: no such program
    };
    // Letter case and a missing .EXE do not matter, but the rest must match: a path in front, a
    // shortened extension or the host's own file name finds nothing.
    const Case cases[] = {
        {"RMVIEW.EXE", "korvex-rmview"},
        {"rmview.exe", "korvex-rmview"},
        {"RMVIEW", "korvex-rmview"},
        {"CMD.EXE", nullptr},
        {"RMVIEW.EX", nullptr},
        {"..\\RMVIEW.EXE", nullptr},
        {"C:\\OS2\\RMVIEW.EXE", nullptr},
        {"korvex-rmview", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        auto got = os2::dos::platformProgramName(c.os2Name);
        if (c.host)
            EXPECT_EQ(got.value_or(""), c.host) << c.os2Name;
        else
            EXPECT_FALSE(got) << c.os2Name;
    }

    // canonical() resolves the link, so the expected directory is that of the real file.
    const std::string self = fs::canonical("/proc/self/exe").string();
    EXPECT_EQ(os2::dos::executableDirectory(), fs::path(self).parent_path().string());
    EXPECT_EQ(os2::dos::programBeside(os2::dos::executableDirectory(), "RMVIEW.EXE").value_or(""),
              os2::dos::executableDirectory() + "/korvex-rmview");

    TempDir dir;
    EXPECT_FALSE(os2::dos::programBeside(dir.path(), "RMVIEW.EXE"));  // not there
    dir.file("korvex-rmview", "#!/bin/sh\n");                         // there, not executable
    EXPECT_FALSE(os2::dos::programBeside(dir.path(), "RMVIEW.EXE"));
    // The same file is found once it may be executed, so the refusal just before was due to its
    // permissions.
    fs::permissions(dir.path() + "/korvex-rmview", fs::perms::owner_all);
    EXPECT_EQ(os2::dos::programBeside(dir.path(), "RMVIEW.EXE").value_or(""),
              dir.path() + "/korvex-rmview");
    // A relative or empty directory would make the result depend on the current directory.
    EXPECT_FALSE(os2::dos::programBeside("relative/dir", "RMVIEW.EXE"));
    EXPECT_FALSE(os2::dos::programBeside("", "RMVIEW.EXE"));

    // An installation: <prefix>/bin/korvex finds <prefix>/libexec/korvex/korvex-rmview,
    // and nothing in <prefix>/libexec itself or another directory beside bin.
    TempDir prefix;
    fs::create_directories(prefix.path() + "/bin");
    fs::create_directories(prefix.path() + "/libexec/korvex");
    fs::create_directories(prefix.path() + "/lib/korvex");
    // These copies are executable, so their place is the one reason to refuse them. The + 1 skips
    // the leading slash, since file() adds its own.
    for (const char* misplaced : {"/libexec/korvex-rmview", "/lib/korvex/korvex-rmview"}) {
        prefix.file(misplaced + 1, "#!/bin/sh\n");
        fs::permissions(prefix.path() + misplaced, fs::perms::owner_all);
    }
    EXPECT_FALSE(os2::dos::programBeside(prefix.path() + "/bin", "RMVIEW.EXE"));
    prefix.file("libexec/korvex/korvex-rmview", "#!/bin/sh\n");
    fs::permissions(prefix.path() + "/libexec/korvex/korvex-rmview", fs::perms::owner_all);
    // The result is compared as text and keeps the /bin/.. in the middle; normalizing the path in
    // programBeside() would change this expectation.
    EXPECT_EQ(os2::dos::programBeside(prefix.path() + "/bin", "RMVIEW.EXE").value_or(""),
              prefix.path() + "/bin/../libexec/korvex/korvex-rmview");
}

// Reads a pipe until a read returns 0 bytes, in reads of up to 100 bytes.
std::string readAll(HFILE h) {
    // The loop ends once all write handles of the pipe are closed. A caller that still holds one
    // would wait here without end, so runCaptured() gives up both of its own first.
    std::string out;
    char buf[100];
    ULONG got = 0;
    while (DosRead(h, buf, sizeof buf, &got) == NO_ERROR && got > 0) out.append(buf, got);
    return out;
}

// rc is the result of the DosExecPgm call itself; the child's exit code, or its process id for an
// asynchronous start, is in res.
struct Captured {
    APIRET rc = 0;
    RESULTCODES res{};
    std::string out;
    std::string failedName;
};

// The Hardware page's sequence: standard output into a pipe for the child,
// then back, and the pipe read to its end.
Captured runCaptured(const std::string& args, ULONG flag = EXEC_ASYNCRESULT,
                     const char* name = "RMVIEW.EXE",
                     const std::string& env = std::string(2, '\0')) {
    Captured c;
    // The value of the target handle steers DosDupHandle: 0xFFFFFFFF asks for a new handle, while
    // 1 names standard output as the handle to replace.
    HFILE saved = 0xFFFFFFFFUL, hfRead = 0, hfWrite = 0, one = 1;
    EXPECT_EQ(DosDupHandle(1, &saved), NO_ERROR);
    EXPECT_EQ(DosCreatePipe(&hfRead, &hfWrite, 100), NO_ERROR);
    // From here until handle 1 is restored, whatever this process prints to standard output goes
    // into the pipe, messages of failed expectations included.
    EXPECT_EQ(DosDupHandle(hfWrite, &one), NO_ERROR);
    char failed[260] = "";
    // Program name, NUL, argument string, NUL, and the NUL that ends the block.
    const std::string argBlock = std::string("RMVIEW") + '\0' + args + '\0' + '\0';
    c.rc = DosExecPgm(failed, sizeof failed, flag, argBlock.c_str(), env.c_str(), &c.res, name);
    c.failedName = failed;
    // The pipe has two write handles in this process, hfWrite and handle 1. Closing one and
    // restoring the other leaves the child's as the last, so readAll() sees the end when the child
    // is done. With EXEC_SYNC the child has finished before anything is read, so its output has to
    // fit into the pipe.
    EXPECT_EQ(DosClose(hfWrite), NO_ERROR);
    EXPECT_EQ(DosDupHandle(saved, &one), NO_ERROR);
    c.out = readAll(hfRead);
    EXPECT_EQ(DosClose(hfRead), NO_ERROR);
    EXPECT_EQ(DosClose(saved), NO_ERROR);
    return c;
}

// Device and inode together identify the open file, which shows whether handle 1 leads to the same
// place before and after.
struct stat statOf(int fd) {
    struct stat st {};
    fstat(fd, &st);
    return st;
}

TEST(Exec, ChildWritesIntoThePipeThroughStandardOutput) {
    TempDir fixture;
    // The tree holds proc/dma and nothing else, which is why the report has to say that the
    // interrupts cannot be read.
    fixture.file("proc/dma", " 4: cascade\n");
    const struct stat before = statOf(1);
    Captured c = runCaptured("--root " + fixture.path() + " /DMA /IRQ");
    ASSERT_EQ(c.rc, NO_ERROR) << c.failedName;
    EXPECT_EQ(c.out,
              "DMA channels\n"
              "  Channel  Owner\n"
              "  4        cascade\n"
              "Interrupts\n"
              "  /proc/interrupts cannot be read\n");
    // Standard output is the one it was.
    const struct stat after = statOf(1);
    EXPECT_EQ(after.st_dev, before.st_dev);
    EXPECT_EQ(after.st_ino, before.st_ino);

    // EXEC_ASYNCRESULT: the process id, and the result for DosWaitChild.
    ASSERT_GT(c.res.codeTerminate, 0u);
    RESULTCODES res{};
    PID pid = 0;
    EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &res, &pid, c.res.codeTerminate), NO_ERROR);
    EXPECT_EQ(pid, c.res.codeTerminate);
    EXPECT_EQ(res.codeTerminate, TC_EXIT);
    EXPECT_EQ(res.codeResult, 0u);
    // The first wait collected the child, so its id no longer names one.
    EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &res, &pid, c.res.codeTerminate),
              ERROR_INVALID_PROCID);
}

// The platform's own program gets the platform's settings even with an empty
// environment, and writes its report in the program's code page.
TEST(Exec, ThePlatformsProgramTakesItsSettingsAndTheCodePage) {
    TempDir fixture;
    // UTF-8 text with two umlauts and a euro sign. The literal is split after \xbc because the f
    // that follows is a hexadecimal digit and would be taken into the escape.
    fixture.file("proc/dma", " 4: Pr\xc3\xbc" "fger\xc3\xa4t \xe2\x82\xac\n");
    // Set in this process, while runCaptured() passes an empty environment block; the root can
    // reach the child just through what the platform adds.
    ASSERT_EQ(setenv("KORVEX_RMVIEW_ROOT", fixture.path().c_str(), 1), 0);
    Captured c = runCaptured(" /DMA ", EXEC_SYNC);
    // Removed before the assertions, so that a failure does not leave the setting to later tests.
    unsetenv("KORVEX_RMVIEW_ROOT");
    ASSERT_EQ(c.rc, NO_ERROR) << c.failedName;
    // The umlauts become the single bytes 0x81 and 0x84. The euro sign has no place in the code
    // page and becomes a question mark.
    EXPECT_EQ(c.out,
              "DMA channels\n"
              "  Channel  Owner\n"
              "  4        Pr\x81" "fger\x84t ?\n");
}

TEST(Exec, SynchronousRunsGiveTheExitCode) {
    Captured bad = runCaptured(" /NOSUCH ", EXEC_SYNC);
    ASSERT_EQ(bad.rc, NO_ERROR);
    EXPECT_EQ(bad.res.codeTerminate, TC_EXIT);
    EXPECT_EQ(bad.res.codeResult, 2u);
    EXPECT_EQ(bad.out, "");
    Captured good = runCaptured(" /DMA ", EXEC_SYNC);
    EXPECT_EQ(good.res.codeResult, 0u);
    // rfind() with position 0 looks at the start alone, so this asks whether the output begins
    // with the heading; the rest depends on the machine.
    EXPECT_EQ(good.out.rfind("DMA channels\n", 0), 0u) << good.out;
}

TEST(Exec, WaitingForAnyChild) {
    Captured c = runCaptured(" /DMA ");
    ASSERT_EQ(c.rc, NO_ERROR);
    RESULTCODES res{};
    PID pid = 0;
    // Process id 0 takes whichever child ends. The id expected below holds because the other tests
    // collect their asynchronous children; one left over could be returned here instead.
    EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &res, &pid, 0), NO_ERROR);
    EXPECT_EQ(pid, c.res.codeTerminate);
    // No child is left, and that is an error of its own even when not waiting.
    EXPECT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_NOWAIT, &res, &pid, 0), ERROR_WAIT_NO_CHILDREN);
    EXPECT_EQ(DosWaitChild(DCWA_PROCESS, 7, &res, &pid, 0), ERROR_INVALID_PARAMETER);
}

TEST(Exec, ProgramsAreNeverTakenFromTheCurrentDirectoryOrThePath) {
    TempDir cwd;
    // The fakes create this file, so a run is noticed even if its output is lost.
    const std::string marker = cwd.path() + "/ran";
    const std::string fake = "#!/bin/sh\necho fake\ntouch " + marker + "\n";
    for (const char* name : {"korvex-rmview", "RMVIEW.EXE", "RMVIEW", "rmview.exe", "CMD.EXE"})
        cwd.file(name, fake, fs::perms::owner_all);
    cwd.enter();
    const char* oldPath = std::getenv("PATH");
    // A copy, because setenv() may invalidate the pointer from getenv().
    const std::string keep = oldPath ? oldPath : "";
    setenv("PATH", cwd.path().c_str(), 1);

    Captured real = runCaptured(" /DMA ");
    EXPECT_EQ(real.rc, NO_ERROR);
    // The heading comes from the real program; a fake would have written "fake".
    EXPECT_EQ(real.out.rfind("DMA channels\n", 0), 0u) << real.out;
    Captured other = runCaptured(" /DMA ", EXEC_ASYNCRESULT, "CMD.EXE");
    EXPECT_EQ(other.rc, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(other.failedName, "CMD.EXE");
    EXPECT_EQ(other.out, "");  // nothing ran: the read ends at once
    Captured path = runCaptured(" /DMA ", EXEC_ASYNCRESULT, "./korvex-rmview");
    EXPECT_EQ(path.rc, ERROR_FILE_NOT_FOUND);

    setenv("PATH", keep.c_str(), 1);
    RESULTCODES res{};
    PID pid = 0;
    // Collects the child started above, so that it does not remain for a later wait for any child.
    DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &res, &pid, real.res.codeTerminate);
    EXPECT_FALSE(fs::exists(marker));
}

TEST(Exec, BadBlocksAndFlags) {
    RESULTCODES res{};
    char failed[16];
    const std::string args = block({"RMVIEW", "/DMA"});
    const std::string bad = block({"NOEQUALS"});
    EXPECT_EQ(
        DosExecPgm(failed, sizeof failed, EXEC_SYNC, args.c_str(), bad.c_str(), &res, "RMVIEW.EXE"),
        ERROR_BAD_ENVIRONMENT);
    // 3 is not a flag that DosExecPgm takes here; the program name and the blocks are good.
    EXPECT_EQ(DosExecPgm(failed, sizeof failed, 3, args.c_str(), nullptr, &res, "RMVIEW.EXE"),
              ERROR_INVALID_PARAMETER);
    EXPECT_EQ(
        DosExecPgm(failed, sizeof failed, EXEC_SYNC, args.c_str(), nullptr, nullptr, "RMVIEW.EXE"),
        ERROR_INVALID_PARAMETER);
    // The failed name is cut to the buffer.
    EXPECT_EQ(DosExecPgm(failed, 4, EXEC_SYNC, args.c_str(), nullptr, &res, "LONGNAME.EXE"),
              ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(failed, "LON");
}

TEST(Pipes, ReadsTakeWhatIsThereAndEndWhenNoWriterIsLeft) {
    HFILE r = 0, w = 0;
    ASSERT_EQ(DosCreatePipe(&r, &w, 100), NO_ERROR);
    EXPECT_NE(r, w);
    ULONG n = 0;
    ASSERT_EQ(DosWrite(w, "hello", 5, &n), NO_ERROR);
    EXPECT_EQ(n, 5u);
    char buf[100];
    ASSERT_EQ(DosRead(r, buf, sizeof buf, &n), NO_ERROR);
    EXPECT_EQ(std::string(buf, n), "hello");  // without waiting for 100 bytes
    // A duplicate write handle keeps the pipe open until it too is closed.
    HFILE dup = 0xFFFFFFFFUL;
    ASSERT_EQ(DosDupHandle(w, &dup), NO_ERROR);
    // The writer count falls from two to one, so the write through the duplicate still arrives.
    EXPECT_EQ(DosClose(w), NO_ERROR);
    ASSERT_EQ(DosWrite(dup, "!", 1, &n), NO_ERROR);
    ASSERT_EQ(DosRead(r, buf, sizeof buf, &n), NO_ERROR);
    EXPECT_EQ(n, 1u);
    EXPECT_EQ(DosClose(dup), NO_ERROR);
    // The end of a pipe is NO_ERROR with 0 bytes, not an error code; readAll() relies on this.
    ASSERT_EQ(DosRead(r, buf, sizeof buf, &n), NO_ERROR);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(DosWrite(r, "x", 1, &n), ERROR_ACCESS_DENIED);  // the read end
    EXPECT_EQ(DosClose(r), NO_ERROR);
    // Tried directly after the first close, before another open could be given the same number.
    EXPECT_EQ(DosClose(r), ERROR_INVALID_HANDLE);
}

TEST(Pipes, DuplicatingIntoAnOpenHandleClosesIt) {
    HFILE r1 = 0, w1 = 0, r2 = 0, w2 = 0;
    ASSERT_EQ(DosCreatePipe(&r1, &w1, 100), NO_ERROR);
    ASSERT_EQ(DosCreatePipe(&r2, &w2, 100), NO_ERROR);
    // A valid handle as target means replace it, so the call must hand back the same number.
    HFILE target = w2;
    ASSERT_EQ(DosDupHandle(w1, &target), NO_ERROR);  // w2 now writes into pipe 1
    EXPECT_EQ(target, w2);
    ULONG n = 0;
    char buf[10];
    ASSERT_EQ(DosRead(r2, buf, sizeof buf, &n), NO_ERROR);
    EXPECT_EQ(n, 0u);  // pipe 2 lost its only writer
    ASSERT_EQ(DosWrite(w2, "ab", 2, &n), NO_ERROR);
    ASSERT_EQ(DosRead(r1, buf, sizeof buf, &n), NO_ERROR);
    EXPECT_EQ(std::string(buf, n), "ab");
    // w1 and w2 both write into pipe 1 by now, but they are still separate handles and each needs
    // its own close.
    for (HFILE h : {r1, w1, r2, w2}) EXPECT_EQ(DosClose(h), NO_ERROR);

    // The target asks for a new handle, which is valid, so the error concerns the source. The next
    // case turns this round: an open source and a target that is not open.
    HFILE bad = 0xFFFFFFFFUL;
    EXPECT_EQ(DosDupHandle(0x0ABC, &bad), ERROR_INVALID_HANDLE);
    HFILE notOpen = 0x0ABC;
    EXPECT_EQ(DosDupHandle(2, &notOpen), ERROR_INVALID_TARGET_HANDLE);
    EXPECT_EQ(DosDupHandle(2, nullptr), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(DosCreatePipe(nullptr, &w1, 100), ERROR_INVALID_PARAMETER);
}

}  // namespace
