// The real program (bin/vorn of the assembled program folder, desktop
// backend) under a private Xvfb, driven with real X input: xdotool keys,
// xclip on the clipboard and tools/xdndsource for closing and dropping.
// Each test runs a copy of the program folder in a temporary folder, so
// that saved files land in that copy's save/ and go away with it.
#include "tests/program/program_fixture.h"

namespace {

TEST_F(Program, StartedWithAFileShowsItsTextAndSavesItElsewhere) {
    // Named relative to the folder the program is started from, which is
    // not the folder it runs in (bin/).
    const std::string original = "Hello World\r\ncaf\x82 au lait, 42\r\n";
    desk::WriteFile((dir / "work/notes.txt").string(), original);
    Start({"notes.txt"});
    EXPECT_EQ(desk::FirstLine(Shell("xdotool getwindowname " + window).OUT), "notes.txt - Vorn");
    EXPECT_NE(Shell("xprop -id " + window + " _NET_WM_ICON").OUT.find("Icon ("), std::string::npos) << "no icon";
    EXPECT_EQ(ShowsSoon({"Hello World", "caf\x82 au lait, 42"}), "");
    // F6 writes the text as it is kept (CR line ends) with a final CR LF to
    // a new file of the save folder; the opened file stays as it was.
    auto [name, bytes] = Save();
    EXPECT_EQ(bytes, "Hello World\rcaf\x82 au lait, 42\r\r\n") << name;
    EXPECT_EQ(ReadFile((dir / "work/notes.txt").string()), original);
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(program.Errors(), "");  // no noise from GL, sound or start-up
}

TEST_F(Program, CtrlSWritesEachTabsFileAndTheTitleFollows) {
    // Two names from the folder the program is started from, the second of
    // no file yet; real keys.
    desk::WriteFile((dir / "work/notes.txt").string(), "notes\n");
    Start({"notes.txt", "todo.txt"});
    const auto TITLE = [&](const std::string& WANTED) {
        std::string NOW;
        for (double give = desk::Now() + desk::PATIENCE; desk::Now() < give; Pause(0.05)) {
            NOW = desk::FirstLine(Shell("xdotool getwindowname " + window).OUT);
            if (NOW == WANTED) break;
        }
        return NOW;
    };
    EXPECT_EQ(TITLE("notes.txt - Vorn"), "notes.txt - Vorn");
    Type("x");
    EXPECT_EQ(TITLE("notes.txt \u2022 - Vorn"), "notes.txt \u2022 - Vorn");
    Keys("ctrl+s");
    EXPECT_EQ(TITLE("notes.txt - Vorn"), "notes.txt - Vorn");
    EXPECT_EQ(ReadFile((dir / "work/notes.txt").string()), "xnotes\n");
    Keys("alt+2");
    EXPECT_EQ(TITLE("todo.txt - Vorn"), "todo.txt - Vorn");
    Type("milk");
    Keys("ctrl+s");
    EXPECT_EQ(TITLE("todo.txt - Vorn"), "todo.txt - Vorn");
    EXPECT_EQ(ReadFile((dir / "work/todo.txt").string()).rfind("milk", 0), 0u);
    EXPECT_FALSE(fs::exists(dir / "bin/todo.txt"));
    EXPECT_EQ(program.Errors(), "");
}

TEST_F(Program, MakeRunOpensAFileNamedFromTheFolderItIsRunIn) {
    // "bash tools/make.sh run FILE" builds the program in build/ of the
    // source tree and starts it there: only a test built in that tree can
    // run it.
    const fs::path root = VORN_SOURCE_DIR;
    if (fs::weakly_canonical(VORN_BINARY_DIR) != fs::weakly_canonical(root / "build"))
        GTEST_SKIP() << "the tests are not built in " << root / "build";
    desk::WriteFile((dir / "work/notes.txt").string(), "From the caller's folder\n");
    // Its output (the build's) goes to a file: a pipe nobody reads could
    // fill up and stop it.
    const std::string log = (dir / "make.log").string();
    Child run;
    ASSERT_TRUE(run.Start(
        {"/bin/sh", "-c",
         "exec bash " + Quoted((root / "tools/make.sh").string()) + " run notes.txt >" + Quoted(log) + " 2>&1"},
        (dir / "work").string()));
    window = FindWindow(run.Pid(), 300);
    ASSERT_FALSE(window.empty()) << "no window; make.sh said: " << ReadFile(log);
    EXPECT_EQ(ShowsSoon({"From the caller's folder"}), "");
}

TEST_F(Program, TheFirstArgumentNamesTheFirstText) {
    desk::WriteFile((dir / "work/notes.txt").string(), "one\ntwo");
    desk::WriteFile((dir / "work/my notes.txt").string(), "blank in the name\n");
    struct CASE {
        std::vector<std::string> arguments;
        std::string saved;
    } cases[] = {
        {{"my notes.txt"}, "blank in the name\r\r\n"},
        {{(dir / "work/notes.txt").string()}, "one\rtwo\r\r\n"},
        {{"./../work/notes.txt"}, "one\rtwo\r\r\n"},
        // No such file yet: tab 1 starts empty (one blank), named for it.
        {{"missing.txt"}, " \r\n"},
        // Two arguments: the first is tab 1's.
        {{"notes.txt", "my notes.txt"}, "one\rtwo\r\r\n"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.arguments[0] + (c.arguments.size() > 1 ? " ..." : ""));
        Start(c.arguments);
        if (HasFatalFailure()) return;
        EXPECT_EQ(Save().second, c.saved);
        program.Kill();
    }
}

TEST_F(Program, FollowsTheWindowSize) {
    desk::WriteFile((dir / "work/notes.txt").string(), "Resized text\nstill here\n");
    Start({"notes.txt"});
    ASSERT_EQ(ShowsSoon({"Resized text", "still here"}), "");
    // A new size rebuilds the layers at that size: the window shows them
    // pixel for pixel, the text where it was.
    Shell("xdotool windowsize --sync " + window + " 800 600");
    EXPECT_EQ(ShowsSoon({"Resized text", "still here"}, {}, 800, 600), "");
    Shell("xdotool windowsize --sync " + window + " 512 256");
    EXPECT_EQ(ShowsSoon({"Resized text", "still here"}, {}, 512, 256), "");
}

TEST_F(Program, AClickPlacesCursor1OnTheCellUnderThePointer) {
    desk::WriteFile((dir / "work/notes.txt").string(), "abcdef\nghijkl\n");
    Start({"notes.txt"});
    ASSERT_EQ(ShowsSoon({"abcdef", "ghijkl"}), "");
    // The button is let go once the window shows cursor 1 under the
    // pointer: a press and a release taken in the same pass would leave the
    // button up.
    auto press = [&](int x, int y) {
        Shell("xdotool mousemove --window " + window + " " + std::to_string(x) + " " + std::to_string(y) +
              " mousedown 1");
    };
    // Middle of the cell of "d": column 5, row 2.
    press(5 * CELLW + 4, 2 * CELLH + 8);
    EXPECT_EQ(ShowsSoon({"abcdef", "ghijkl"}, {0, 3}), "");
    Shell("xdotool mouseup 1");
    Type("X");
    // The key lands before the next click is made.
    ASSERT_EQ(ShowsSoon({"abcXdef", "ghijkl"}, {0, 4}), "");
    // A window below 512 x 256 keeps the image at its size, shown reduced:
    // the pointer still names the image's cell under it (the "j", column 5,
    // row 3, at half the size). At that size cursor 1 is told by its
    // colour, which nothing else in the text box comes near (the text's
    // has more red, the box's and the glyph's less green and blue): the
    // pixels of that colour inside a cell, at half the size.
    auto cursorPixels = [](const SHOT& shot, int column, int row) {
        int count = 0;
        for (int y = (row * CELLH + 2) / 2; y <= (row * CELLH + CELLH - 3) / 2; y++)
            for (int x = column * CELLW / 2; x < (column + 1) * CELLW / 2; x++) {
                const uint32_t p = shot.At(x, y);
                count += (p >> 16) < 60 && (p >> 8 & 0xFF) > 150 && (p & 0xFF) > 150;
            }
        return count;
    };
    Shell("xdotool windowsize --sync " + window + " 288 196");
    press((5 * CELLW + 4) / 2, (3 * CELLH + 8) / 2);
    SHOT reduced;
    desk::ShowsSoon(
        window, [&](const SHOT& s) { return s.W == 288 && cursorPixels(s, 5, 3) >= 8 && cursorPixels(s, 6, 2) == 0; },
        &reduced);
    EXPECT_EQ(reduced.W, 288);
    if (reduced.W == 288) {
        EXPECT_GE(cursorPixels(reduced, 5, 3), 8) << "cursor 1 is not on the \"j\"";
        EXPECT_EQ(cursorPixels(reduced, 6, 2), 0) << "cursor 1 is still on the \"d\"";
    }
    Shell("xdotool mouseup 1");
    Type("Y");
    EXPECT_EQ(Save().second, "abcXdef\rghiYjkl\r\r\n");
}

TEST_F(Program, RunsUntilTheWindowIsClosed) {
    struct WAY {
        const char* name;
        std::string command;  // closes the window given after it
    } ways[] = {
        {"the window manager's close request", desk::XDNDSOURCE + " close "},
        {"the window destroyed by another client", "xdotool windowclose "},
    };
    for (const WAY& way : ways) {
        SCOPED_TRACE(way.name);
        Start();
        if (HasFatalFailure()) return;
        // The first frame shows the empty text: one blank under cursor 1.
        ASSERT_EQ(ShowsSoon({" "}), "");
        // The loop goes on by itself: the falling columns of the animation
        // change the picture within a moment (well before the idle clock
        // would change the status bar, after 5 s).
        SHOT first = desk::Screenshot(window), later;
        bool moving = false;
        for (double give = desk::Now() + desk::PATIENCE; !moving && desk::Now() < give; Pause(0.1)) {
            later = desk::Screenshot(window);
            moving = later.W > 0 && first.W > 0 && later.PIXELS != first.PIXELS;
        }
        EXPECT_TRUE(moving) << "the window shows no new frames";
        ASSERT_TRUE(program.Running());
        Shell(way.command + window);
        EXPECT_EQ(program.WaitExit(desk::PATIENCE), 0) << "still running or killed";
        program.Kill();
    }
}

// Every way out writes the changed text into the save folder, with the
// bytes Ctrl+S would write; the next start names the file.
TEST_F(Program, ChangedTextIsRecoveredOnEveryWayOut) {
    struct WAY {
        const char* name;
        std::string command;  // ends the program given after it
    } ways[] = {
        {"the window manager's close request", desk::XDNDSOURCE + " close %W"},
        {"SIGTERM", "kill -TERM %P"},
        {"SIGHUP", "kill -HUP %P"},
        {"Ctrl+Q", "xdotool windowfocus --sync %W key ctrl+q"},
    };
    for (const WAY& way : ways) {
        SCOPED_TRACE(way.name);
        fs::remove_all(dir / "save");
        Start();
        if (HasFatalFailure()) return;
        Type("unsaved");
        ASSERT_EQ(ShowsSoon({"unsaved"}, NOCURSOR), "");
        std::string command = way.command;
        if (command.find("%W") != std::string::npos) command.replace(command.find("%W"), 2, window);
        if (command.find("%P") != std::string::npos)
            command.replace(command.find("%P"), 2, std::to_string(program.Pid()));
        Shell(command);
        EXPECT_EQ(program.WaitExit(desk::PATIENCE), 0);
        std::set<std::string> names = SavedNames();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names.begin()->rfind("Vorn_Recover_Tab_1-", 0), 0u) << *names.begin();
        EXPECT_EQ(ReadFile((dir / "save" / *names.begin()).string()), "unsaved \r\n");
        program.Kill();
    }
}

// Keys typed just before the window is closed are in the recovery file: the
// close reaches the program on another connection than the keys, often
// before the last of them.
TEST_F(Program, KeysTypedJustBeforeACloseAreKept) {
    const std::string typed = "typed just before the close";
    for (int round = 0; round < 5; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(dir / "save");
        Start();
        if (HasFatalFailure()) return;
        Type(typed);
        Shell(desk::XDNDSOURCE + " close " + window);
        EXPECT_EQ(program.WaitExit(desk::PATIENCE), 0);
        std::set<std::string> names = SavedNames();
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(ReadFile((dir / "save" / *names.begin()).string()), typed + " \r\n");
        program.Kill();
    }
}

// While an evaluation runs without end, the window keeps presenting new
// frames; closing the window then ends the program, with the text written.
TEST_F(Program, TheWindowStaysAliveWhileAnEvaluationRuns) {
    Start();
    if (HasFatalFailure()) return;
    // The keys come in order: F4 and F5 find the line typed. Each pass of
    // the endless loop makes the number one digit longer, and the passes
    // slower, so that the evaluation runs into its minute long before its
    // step bound, however fast the machine runs it.
    const std::string endless = "#=sub({let(x,9):anchor_a:let(x,[x]9):goto_a})";
    Type(endless);
    Keys("F4 F5");
    // Frames go on: the animation changes the picture again and again.
    int changes = 0;
    SHOT last = desk::Screenshot(window);
    for (double give = desk::Now() + desk::PATIENCE; changes < 3 && desk::Now() < give; Pause(0.2)) {
        SHOT now = desk::Screenshot(window);
        if (now.W > 0 && last.W > 0 && now.PIXELS != last.PIXELS) changes++;
        last = now;
    }
    EXPECT_GE(changes, 3);
    ASSERT_TRUE(program.Running());
    Shell(desk::XDNDSOURCE + " close " + window);
    EXPECT_EQ(program.WaitExit(desk::PATIENCE), 0);
    std::set<std::string> names = SavedNames();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(ReadFile((dir / "save" / *names.begin()).string()), endless + " \r\n");
}

// Keys beyond ASCII are typed as their code page 437 bytes, the bytes that
// the window shows and that Ctrl+S saves. The keyboard has a French layout,
// whose keys type these characters themselves.
TEST_F(Program, AccentedKeysAreSavedAsCodePage437) {
    ASSERT_EQ(Shell("setxkbmap fr").STATUS, 0);
    struct USLAYOUT {
        ~USLAYOUT() { Shell("setxkbmap us"); }
    } restore;
    Start();
    if (HasFatalFailure()) return;
    Type("caf\xc3\xa9 \xc3\xa8\xc3\xa7\xc3\xa0\xc3\xb9\xc2\xa3");
    EXPECT_EQ(Save().second, "caf\x82 \x8a\x87\x85\x97\x9c \r\n");
}

TEST_F(Program, TypedTextIsSavedByCtrlS) {
    // The save folder is made by the first save.
    fs::remove_all(dir / "save");
    Start();
    // Shifted and unshifted characters, Enter and a Tab key.
    Type("Hello, World! ~x_y");
    Keys("Return");
    Type("2nd line");
    Keys("Tab");
    Type("#end");
    auto [dateBefore, secondsBefore] = LocalDateAndSeconds();
    auto [name, bytes] = Save();
    auto [dateAfter, secondsAfter] = LocalDateAndSeconds();
    // The text ends with the blank that the empty text starts with; Enter
    // gives CR, Tab four blanks; the file ends with CR LF.
    EXPECT_EQ(bytes, "Hello, World! ~x_y\r2nd line    #end \r\n");
    // "Vorn_Tab_" + tab + "-" + date + "-" + whole seconds since midnight.
    std::smatch m;
    ASSERT_TRUE(std::regex_match(name, m, std::regex("Vorn_Tab_1-(\\d\\d-\\d\\d-\\d{4})-(\\d+)\\.txt"))) << name;
    EXPECT_TRUE(m[1] == dateBefore || m[1] == dateAfter) << name;
    long seconds = std::stol(m[2]);
    if (dateBefore == dateAfter) {
        // The clock advances in ticks of 1/18.2 s: its whole seconds may
        // trail the system's by one just after a second begins.
        EXPECT_GE(seconds, secondsBefore - 1) << name;
        EXPECT_LE(seconds, secondsAfter) << name;
    }
}

TEST_F(Program, ASaveThatCannotBeWrittenIsReportedAndTheTextKept) {
    // A file stands where the save folder should be made.
    fs::remove_all(dir / "save");
    desk::WriteFile((dir / "save").string(), "in the way\n");
    Start();
    Type("kept");
    Keys("ctrl+s");
    // The platform reports the run-time error and offers it; Enter goes on.
    std::string errors;
    for (double give = desk::Now() + desk::PATIENCE; desk::Now() < give && errors.empty(); Pause(0.05))
        errors = program.Errors();
    EXPECT_NE(errors.find("Vorn: run-time error"), std::string::npos) << errors;
    Keys("Return");
    EXPECT_TRUE(program.Running());
    EXPECT_EQ(ReadFile((dir / "save").string()), "in the way\n");
    // Once the folder can be made, the same text is saved.
    fs::remove(dir / "save");
    Type("!");
    EXPECT_EQ(Save().second, "kept! \r\n");
}

TEST_F(Program, NothingReachesTheTerminalWhileTheConsoleIsHidden) {
    // The console starts hidden: neither the start, nor typing, nor a new
    // window size (which clears an existing console) writes to standard
    // output.
    Start();
    Type("quiet");
    ASSERT_EQ(ShowsSoon({"quiet"}, NOCURSOR), "");
    Shell("xdotool windowsize --sync " + window + " 800 600");
    ASSERT_EQ(ShowsSoon({"quiet"}, NOCURSOR, 800, 600), "");
    Type("!");
    ASSERT_EQ(ShowsSoon({"quiet!"}, NOCURSOR, 800, 600), "");
    EXPECT_TRUE(program.Lines().empty()) << desk::Escaped(program.Lines().front());
    EXPECT_TRUE(program.Running());
}

TEST_F(Program, CopyAndPasteGoThroughTheSystemClipboard) {
    Start();
    Type("ab");
    Keys("Return");
    Type("c");
    // Ctrl+A selects the whole text, the blank at its end included; Ctrl+C
    // hands it to the other clients, line ends as LF.
    Keys("ctrl+a ctrl+c");
    EXPECT_EQ(ClipboardSoon("ab\nc "), "ab\nc ");
    // Another client's text, in UTF-8 with LF and TAB, is pasted before
    // cursor 1, which the selection left on the first cell: "ë" becomes the
    // code page 437 character 137 that the window shows as "ë".
    desk::WriteFile((dir / "work/clip").string(), "Zo\xC3\xAB\n2\tx");
    Shell("xclip -i -selection clipboard " + (dir / "work/clip").string() + " >/dev/null 2>&1");
    ASSERT_EQ(ClipboardSoon("Zo\xC3\xAB\n2\tx"), "Zo\xC3\xAB\n2\tx");
    Keys("ctrl+v");
    auto [name, bytes] = Save();
    EXPECT_EQ(bytes, "Zo\x89\r2    xab\rc \r\n") << name;
    // Copied back out, the 8-bit character is the same UTF-8 again.
    Keys("ctrl+a ctrl+c");
    EXPECT_EQ(ClipboardSoon("Zo\xC3\xAB\n2    xab\nc "), "Zo\xC3\xAB\n2    xab\nc ");
}

TEST_F(Program, ADroppedFileIsInserted) {
    Start();
    // Of the files of one drop only the first is inserted: its lines, each
    // followed by CR, a TAB as four blanks.
    const std::string first = (dir / "work/dropped file #1.txt").string();
    const std::string second = (dir / "work/other.txt").string();
    desk::WriteFile(first, "drop\tme\r\nsecond");
    desk::WriteFile(second, "not this one\n");
    // The drag source's report of a drop that the window took.
    auto drop = [&](const std::vector<std::string>& paths) {
        std::string command = desk::XDNDSOURCE + " drop " + window;
        for (const std::string& path : paths) command += " " + Quoted(desk::FileUri(path));
        return Shell(command).OUT;
    };
    const std::string accepted = "status accept=1 action=XdndActionCopy\nfinished accepted=1 action=XdndActionCopy\n";
    // A dropped folder inserts nothing.
    EXPECT_EQ(drop({(dir / "work").string()}), accepted);
    EXPECT_EQ(drop({first, second}), accepted);
    // The text shows from its top, cursor 1 below it on the cell that was
    // first; typing goes there.
    ASSERT_EQ(ShowsSoon({"drop    me", "second"}, NOCURSOR), "");
    Type("Z");
    auto [name, bytes] = Save();
    EXPECT_EQ(bytes, "drop    me\rsecond\rZ \r\n") << name;
}

TEST_F(Program, PromptLinesEvaluatedWithF4AndF5AnswerInTheText) {
    Start();
    // A Mavlet prompt, then on a new line a pipe shell prompt; each line is
    // selected with F4 and evaluated with F5, and the answer with a fresh
    // marker goes below it.
    Type("#=1+2");
    Keys("F4 F5 Return");
    Type("[]echo hi; echo there");
    Keys("F4 F5");
    auto [name, bytes] = Save();
    EXPECT_EQ(bytes, "#=1+2\r+3.0\r#=\r[]echo hi; echo there\rhi\rthere\r\r[] \r\n") << name;
}

// The shell's "cd" moves only the folder shell commands run in: Ctrl+S and
// the recovery file on closing still go to the program's save folder.
TEST_F(Program, SavesStayInTheSaveFolderAfterCd) {
    Start();
    Type("[]cd /tmp");
    Keys("F4 F5 Return");
    Type("[]pwd");
    Keys("F4 F5");
    auto [name, bytes] = Save();
    EXPECT_EQ(bytes, "[]cd /tmp\r/tmp\r[]\r[]pwd\r/tmp\r\r[] \r\n") << name;
    Type("more");
    Shell(desk::XDNDSOURCE + " close " + window);
    EXPECT_EQ(program.WaitExit(desk::PATIENCE), 0);
    std::set<std::string> names = SavedNames();
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names.count(name), 1u);
    names.erase(name);
    EXPECT_EQ(names.begin()->rfind("Vorn_Recover_Tab_1-", 0), 0u) << *names.begin();
    EXPECT_EQ(ReadFile((dir / "save" / *names.begin()).string()), "[]cd /tmp\r/tmp\r[]\r[]pwd\r/tmp\r\r[]more \r\n");
    // The next start names the recovery file at the right of the status bar
    // (row 21 of the start-up window, 70 columns wide), until the idle clock
    // takes its place.
    program.Kill();
    Start();
    const std::string status = "Recovered text: " + *names.begin();
    const uint32_t STATUSFACE = 0x457693;  // (69, 118, 147)
    auto named = [&](const SHOT& shot) {
        if (shot.W != 576) return false;
        std::vector<std::vector<bool>> masks = GlyphMasks(status);
        const int x0 = (70 - int(status.size())) * CELLW, y0 = 21 * CELLH;
        for (size_t i = 0; i < status.size(); i++)
            for (int y = 0; y < GLYPHH; y++)
                for (int x = 0; x < CELLW; x++)
                    if ((shot.At(x0 + int(i) * CELLW + x, y0 + y) == STATUSFACE) != masks[i][size_t(y * CELLW + x)])
                        return false;
        return true;
    };
    EXPECT_TRUE(desk::ShowsSoon(window, named)) << status;
}

// Cells drawn on an opaque background, pixel for pixel: TEXT's glyphs in
// FORE on BACK from cell (COLUMN, ROW) on, darkened on scan-line rows.
std::string CompareOpaqueCells(const SHOT& shot, int column, int row, const std::string& text, uint32_t fore,
                               uint32_t back) {
    std::vector<std::vector<bool>> masks = GlyphMasks(text);
    for (size_t i = 0; i < text.size(); i++) {
        int x0 = (column + int(i)) * CELLW, y0 = row * CELLH;
        for (int y = 0; y < GLYPHH; y++)
            for (int x = 0; x < CELLW; x++) {
                uint32_t want = masks[i][size_t(y * CELLW + x)] ? fore : back;
                if (ScanRow(y0 + y)) want = BlendColor(SCANLINE, want);
                if (shot.At(x0 + x, y0 + y) != (want & 0xFFFFFF)) {
                    char hex[16];
                    std::snprintf(hex, sizeof hex, "%06X", shot.At(x0 + x, y0 + y));
                    return "character " + std::to_string(i) + " ('" + text[i] + "') pixel " + std::to_string(x) + "," +
                           std::to_string(y) + " shows " + hex;
                }
            }
    }
    return "";
}

// "/s1 250" on the last line, selected with F4, sets "250": F3 finds it at
// a line end. Ctrl+F opens the find strip over cursor 1's row; Shift+Enter
// finds backwards, Esc closes it. Ctrl+End reaches the end of a line of one
// row.
TEST_F(Program, SearchAsTheHelpTeaches) {
    Start();
    Type("total 250");
    Keys("Return");
    Type("/s1 250");
    Keys("F4 F5 ctrl+Home F3");
    Type("X");
    Keys("ctrl+End");
    Type("Y");
    // The strip shows the term selected on cursor 1's row (the top row:
    // Ctrl+End scrolled the last line up).
    Keys("ctrl+f");
    const uint32_t TITLE = 0xFFFFA700, STRIPBACK = 0xFF000027, MIXED = 0xFF00F0F0;
    auto strip = [&](const SHOT& shot) {
        if (shot.W != 576) return std::string("no window of 576 pixels across");
        const std::string label = CompareOpaqueCells(shot, FIRSTCOLUMN, FIRSTROW, "Find: ", TITLE, STRIPBACK);
        return label.empty() ? CompareOpaqueCells(shot, FIRSTCOLUMN + 6, FIRSTROW, "250", STRIPBACK, MIXED) : label;
    };
    SHOT shown;
    desk::ShowsSoon(
        window, [&](const SHOT& shot) { return strip(shot).empty(); }, &shown);
    EXPECT_EQ(strip(shown), "");
    Type("tot");
    Keys("shift+Return Escape");
    Type("Z");
    Keys("ctrl+f");
    Type("abc");
    Keys("Escape");
    Type("W");
    auto [name, bytes] = Save();
    EXPECT_EQ(bytes, "ZWtotal X250\r/s1 250Y \r\n") << name;
}

// At the start-up width the error bar wraps instead of cutting its text; a
// failed "cd" inserts nothing.
TEST_F(Program, TheErrorBarShowsItsWholeText) {
    Start();
    Type("[]cd /nonexistent_dir");
    Keys("F4 F5");
    // Two rows of the built-in font on the red bar at the bottom, from
    // pixel 4 across.
    const std::vector<std::string> rows = {"Run-time error 76: Path not found: /nonexistent_dir  Enter: continue",
                                           "Ctrl+Q: end"};
    auto bar = [&](const SHOT& shot) -> std::string {
        if (shot.W != 576 || shot.H != 391) return "no window of 576 x 391";
        const int top = shot.H - (16 * int(rows.size()) + 4);
        if (shot.At(1, top) != 0xA01010 || shot.At(1, top - 1) == 0xA01010) return "no bar of two rows";
        for (size_t r = 0; r < rows.size(); r++) {
            std::vector<std::vector<bool>> masks = GlyphMasks(rows[r]);
            for (size_t i = 0; i < rows[r].size(); i++)
                for (int y = 0; y < GLYPHH; y++)
                    for (int x = 0; x < CELLW; x++) {
                        uint32_t want = masks[i][size_t(y * CELLW + x)] ? 0xFFFFFF : 0xA01010;
                        if (shot.At(4 + int(i) * CELLW + x, top + 2 + int(r) * 16 + y) != want)
                            return "row " + std::to_string(r) + " character " + std::to_string(i);
                    }
        }
        return "";
    };
    SHOT shown;
    desk::ShowsSoon(
        window, [&](const SHOT& shot) { return bar(shot).empty(); }, &shown);
    EXPECT_EQ(bar(shown), "");
    Keys("Return");
    auto [name, bytes] = Save();
    EXPECT_EQ(bytes, "[]cd /nonexistent_dir \r\n") << name;
}

// Esc stops a shell command: what it printed stays, followed by "[stopped]".
TEST_F(Program, AStoppedShellCommandSaysSo) {
    Start();
    const std::string line = "[]echo begun; touch ../work/f; sleep 600";
    Type(line);
    Keys("F4 F5");
    // Esc once the command has printed (and made the file).
    for (double give = desk::Now() + desk::PATIENCE; desk::Now() < give && !fs::exists(dir / "work/f");) Pause(0.05);
    Keys("Escape");
    auto [name, bytes] = Save();
    EXPECT_EQ(bytes, line + "\rbegun\r[stopped]\r[] \r\n") << name;
}

// The history is on from the start: with real keys, a typed run comes back
// whole with one Ctrl+Z, and Ctrl+Y puts it back; a movement ends a run.
TEST_F(Program, CtrlZTakesBackATypedRunWhole) {
    Start();
    if (HasFatalFailure()) return;
    Type("one two");
    Keys("Left");
    Type("X");
    Keys("ctrl+z");
    EXPECT_EQ(Save().second, "one two \r\n");
    Keys("ctrl+z");
    EXPECT_EQ(Save().second, " \r\n");
    Keys("ctrl+y ctrl+y");
    EXPECT_EQ(Save().second, "one twXo \r\n");
}

// The sequence that once wiped a tab: a line selected with F4 and
// evaluated with F5 leaves no selection behind, so Ctrl+Home and Delete
// take one character, and Ctrl+Z brings it back.
TEST_F(Program, DeleteAfterAnEvaluationTakesOneCharacter) {
    Start();
    if (HasFatalFailure()) return;
    Type("#=1+2");
    Keys("F4 F5");
    Keys("ctrl+Home Delete");
    EXPECT_EQ(Save().second, "=1+2\r+3.0\r#= \r\n");
    Keys("ctrl+z");
    EXPECT_EQ(Save().second, "#=1+2\r+3.0\r#= \r\n");
}

}  // namespace
