// Files added other than by a drag, the command line's and the file chooser's, take the
// drop's path: the same rules (.wav in any letter case only, no path already present, at
// most 200, sorted) whichever way they come.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "PlayerDlgProbe.h"
#include "mainwnd/PlayerDlg.h"
#include "platform/qt/qt_hooks.h"
#include "platform/start/command_line.h"
#include "tests/support/files/settings_text.h"
#include "tests/support/sound/wav_writer.h"

namespace {

// Hands the same files to the player window by drop, by command line and by chooser, and compares
// each resulting playlist with one expected list. A table of cases feeds a single runner that
// makes the files, writes the settings, passes the command line, opens the window and reads its
// lists back. The later tests look at the system menu, a cancelled chooser, relative names and one
// file named three ways. The command line belongs to the whole process, so tests that set it end
// by setting it back to the program name alone.
enum class Intake { Drop, CommandLine, Chooser };

// Names are relative to the work folder; the runner makes full paths of them for the settings, the
// drop and the command line, while the chooser gets the bare names typed.
struct IntakeCase {
    const char* title;
    std::vector<std::string> files;    // made in the work folder; a name ending in "/" is a folder
    std::vector<std::string> saved;    // in the playlist before, from the settings file
    std::vector<std::string> handed;   // handed over in this order
    std::vector<std::string> names;    // the playlist afterwards
    bool chooser { true };             // the chooser can hand these over (it never hands a folder)
};

// Zero-padded to three digits, so that sorting by text is sorting by number: f002.wav comes before
// f010.wav, where f10.wav would come before f2.wav.
std::string Numbered(int i)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "f%03d.wav", i);
    return buffer;
}

std::vector<std::string> NumberedFrom(int first, int last)
{
    std::vector<std::string> names;
    for (int i = first; i <= last; i++)
        names.push_back(Numbered(i));
    return names;
}

const std::vector<IntakeCase>& Cases()
{
    static const std::vector<IntakeCase> cases = {
        { "mixed-case .WAV taken, .mp3 refused", { "b.WAV", "a.wav", "c.mp3", "d.Wav" }, {},
            { "b.WAV", "c.mp3", "a.wav", "d.Wav" }, { "a.wav", "b.WAV", "d.Wav" } },
        { "a path already in the playlist, in other letter case", { "Song.wav", "SONG.wav", "x.wav" }, { "Song.wav" },
            { "SONG.wav", "x.wav" }, { "Song.wav", "x.wav" } },
        { "a folder refused", { "sub/", "a.wav" }, {}, { "sub", "a.wav" }, { "a.wav" }, false },
        { "the 200th file taken, the 201st not looked at", NumberedFrom(1, 201), {}, NumberedFrom(1, 201),
            NumberedFrom(1, 200) },
        { "with 199 saved, only the first of two is looked at", NumberedFrom(1, 201), NumberedFrom(1, 199),
            { "f201.wav", "f200.wav" }, [] {
                // The 199 saved entries leave one place under the limit of 200. f201.wav is handed
                // over first and takes it, so f200.wav stays out although it would sort earlier.
                std::vector<std::string> names = NumberedFrom(1, 199);
                names.push_back("f201.wav");
                return names;
            }() },
    };
    return cases;
}

// The files are made empty, since the rules under test do not depend on their content. A name must
// have at least one character, because its last one is read.
void Create(const WorkDir& wd, const std::string& name)
{
    if (name.back() == '/')
        std::filesystem::create_directories(wd.File(name));
    else
        std::ofstream(wd.File(name), std::ios::binary);
}

// Answers the chooser, once it is open, with names in its folder, as a user types them.
void ChooseWhenOpen(const std::string& folder, const std::vector<std::string>& names, QStringList* pFilters)
{
    // The chooser runs a modal loop inside the call that opens it, so the answer comes from a
    // timer started beforehand, whose ticks do nothing until the dialog is there. pFilters is
    // written from a tick and must outlive the chooser.
    auto* look = new QTimer;
    QObject::connect(look, &QTimer::timeout, [=] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // Stopped before the dialog is answered, so that no later tick answers again; deleteLater
        // because the timer is still emitting its own signal here.
        look->stop();
        look->deleteLater();
        *pFilters = dialog->nameFilters();
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("ファイルを追加"));
        // Qt's own labels speak the interface's language where the machine has Qt's catalogue.
        if (QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_ja.qm")) {
            QString label = dialog->findChild<QLabel*>("fileTypeLabel")->text();
            // Kana and kanji lie from U+3000 up, so one such character shows a translated label;
            // the English text has none.
            EXPECT_TRUE(std::any_of(label.begin(), label.end(), [](QChar c) { return c.unicode() >= 0x3000; }))
                << label.toStdString();
        }
        dialog->setDirectory(QString::fromStdString(folder));
        QString typed;
        // Each name is quoted and followed by a space, the form the name field takes for several
        // files.
        for (const std::string& name : names)
            typed += "\"" + QString::fromStdString(name) + "\" ";
        dialog->findChild<QLineEdit*>("fileNameEdit")->setText(typed);
        // accept is protected in QFileDialog, so it is called by name through the meta-object.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    look->start(1);
}

// Runs one case by one route and returns the names the window's list then shows. Folder, settings
// and command line are made ready before the dialog is created.
std::vector<std::string> Intook(Intake intake, const IntakeCase& c)
{
    WorkDir wd("intake");
    for (const std::string& name : c.files)
        Create(wd, name);
    std::vector<vorn::test::SettingsEntry> saved;
    for (const std::string& name : c.saved)
        saved.push_back({ wd.File(name), false });
    wd.Write("vrn.x", vorn::test::SettingsText("0", "0", "0", saved));

    std::vector<std::string> paths;
    for (const std::string& name : c.handed)
        paths.push_back(wd.File(name));
    // For a drop or the chooser only the program name is passed, so the files can reach the list
    // by the tested route alone.
    std::vector<std::string> args = { "Vorn" };
    if (intake == Intake::CommandLine)
        args.insert(args.end(), paths.begin(), paths.end());
    // These pointers go into the strings of args, which must not be changed or resized while argv
    // is in use.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    EXPECT_EQ(vorn::start::TakeCommandLine(int(argv.size()), argv.data()), std::nullopt);

    std::vector<std::string> names;
    QStringList filters;
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        if (intake == Intake::Drop)
            vorn::testing::DropFiles(hDlg, paths);
        if (intake == Intake::Chooser) {
            ChooseWhenOpen(wd.Path(), c.handed, &filters);
            ::SendMessage(hDlg, WM_SYSCOMMAND, IDM_ADDFILES, 0);
        }
        names = vorn::testing::ListItems(::GetDlgItem(hDlg, IDC_LIST_NAME));
        std::vector<std::string> paths = vorn::testing::ListItems(::GetDlgItem(hDlg, IDC_LIST_PATH));
        for (size_t i = 0; i < paths.size() && i < names.size(); i++)
            EXPECT_EQ(std::filesystem::path(paths[i]).parent_path(), wd.Path()) << "a full path: " << paths[i];
    });
    if (intake == Intake::Chooser) {
        EXPECT_EQ(filters, QStringList({ QString::fromUtf8("WAV ファイル (*.wav)"), QString::fromUtf8("すべてのファイル (*)") }));
    }
    // Without this the files of this case would still be on the command line when the next window
    // opens.
    char* plain[] = { args[0].data() };
    vorn::start::TakeCommandLine(1, plain);
    return names;
}

TEST(AddFiles, TheCommandLineAndTheChooserTakeTheDropsPath)
{
    const struct {
        Intake intake;
        const char* name;
    } intakes[] = { { Intake::Drop, "a drop" }, { Intake::CommandLine, "the command line" }, { Intake::Chooser, "the chooser" } };
    for (const IntakeCase& c : Cases()) {
        for (const auto& intake : intakes) {
            if (intake.intake == Intake::Chooser && !c.chooser)
                continue;
            SCOPED_TRACE(std::string(c.title) + ", by " + intake.name);
            EXPECT_EQ(Intook(intake.intake, c), c.names);
        }
    }
}

TEST(AddFiles, TheSystemMenuOffersTheChooserBeforeTheAboutItem)
{
    WorkDir wd("sysmenu");
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        std::vector<std::string> items = vorn::testing::UseSystemMenu(hDlg);
        // The next two lines count back from the end and need four entries. Of six, they read
        // index 2, an entry with no text, and index 3.
        ASSERT_GE(items.size(), 4u);
        EXPECT_EQ(items[items.size() - 4], "");
        EXPECT_EQ(items[items.size() - 3], "ファイルを追加(&F)...");
    });
}

TEST(AddFiles, ShiftF10AndTheMenuKeyOpenTheSameMenuFromTheList)
{
    WorkDir wd("menu-keys");
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        // The menu opened the default way is the reference that both key routes must match.
        std::vector<std::string> byAltSpace = vorn::testing::UseSystemMenu(hDlg);
        ::SetFocus(::GetDlgItem(hDlg, IDC_LIST_NAME));
        EXPECT_EQ(vorn::testing::UseSystemMenu(hDlg, "", vorn::testing::Key::F10, vorn::testing::kShift), byAltSpace);
        EXPECT_EQ(vorn::testing::UseSystemMenu(hDlg, "", vorn::testing::Key::Menu, vorn::testing::kNoModifiers), byAltSpace);
        EXPECT_TRUE(vorn::qt::IsInModalLoop(hDlg));
    });
}

TEST(AddFiles, ACancelledChooserAddsNothing)
{
    WorkDir wd("cancel");
    std::ofstream(wd.File("a.wav"), std::ios::binary);
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        // Set before the menu is used, because the chosen item opens the chooser, which holds that
        // call in its modal loop until it is rejected.
        QTimer::singleShot(50, [] {
            if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        std::vector<std::string> items = vorn::testing::UseSystemMenu(hDlg, "ファイルを追加(&F)...");
        EXPECT_TRUE(vorn::testing::ListItems(::GetDlgItem(hDlg, IDC_LIST_NAME)).empty());
        EXPECT_TRUE(vorn::qt::IsInModalLoop(hDlg));
    });
}

TEST(AddFiles, ARelativeNameOnTheCommandLineIsTakenFromTheStartFolder)
{
    WorkDir wd("relative");
    std::filesystem::create_directories(wd.File("music"));
    std::ofstream(wd.File("music/a.wav"), std::ios::binary);
    std::string program = "Vorn";
    // Each names the same file, so each must give the same entry as a drop of it would;
    // "sub/.." is taken by name even where sub is a link to another folder.
    std::filesystem::create_directory_symlink("/", wd.File("music/root"));
    // In music/root/../a.wav, root links to /, so following it would lead to /a.wav; cancelled by
    // name, it leaves music/a.wav. The last path goes through a folder x that was never made and
    // ends in a slash, and both drop out.
    for (std::string relative : std::vector<std::string> { "music/a.wav", "./music/a.wav", "music//a.wav", "music/../music/./a.wav",
             "music/root/../a.wav", wd.Path() + "//music/./a.wav", wd.Path() + "/music/x/../a.wav/" }) {
        SCOPED_TRACE(relative);
        char* argv[] = { program.data(), relative.data() };
        ASSERT_EQ(vorn::start::TakeCommandLine(2, argv), std::nullopt);
        ASSERT_EQ(__argc, 2);
        EXPECT_EQ(std::string(__argv[1]), wd.File("music/a.wav"));
        EXPECT_STREQ(AfxGetApp()->m_lpCmdLine, wd.File("music/a.wav").c_str());
    }
    // A link is a name of its own: it is not followed.
    std::filesystem::create_symlink(wd.File("music/a.wav"), wd.File("l.wav"));
    std::string link = "l.wav";
    char* linked[] = { program.data(), link.data() };
    ASSERT_EQ(vorn::start::TakeCommandLine(2, linked), std::nullopt);
    EXPECT_EQ(std::string(__argv[1]), wd.File("l.wav"));
    char* plain[] = { program.data() };
    vorn::start::TakeCommandLine(1, plain);
    EXPECT_EQ(__argc, 1);
    EXPECT_STREQ(AfxGetApp()->m_lpCmdLine, "");
}

// Named three ways on one command line, a file is one entry, selected and playing.
TEST(AddFiles, TheSameFileNamedThreeWaysIsOneEntryThatPlays)
{
    WorkDir wd("three-ways");
    vorn::test::WriteToneWav(wd.File("a.wav"), 440, 3000);
    vorn::test::WriteToneWav(wd.File("b.wav"), 660, 3000);
    // Auto-play is off and b.wav is saved as selected, so play and the selection of a.wav below
    // come from the command line.
    wd.Write("vrn.x", vorn::test::SettingsText("0", "0", "0", { { wd.File("b.wav"), true } }));
    std::vector<std::string> args = { "Vorn", "a.wav", "./a.wav", wd.File("a.wav") };
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    ASSERT_EQ(vorn::start::TakeCommandLine(int(argv.size()), argv.data()), std::nullopt);
    // The program name and one path: the three names have become one before the window exists.
    EXPECT_EQ(__argc, 2);
    CPlayerDlg dlg;
    RunPlayer(dlg, [&](HWND hDlg) {
        vorn::testing::PumpFor(300);
        EXPECT_EQ(vorn::testing::ListItems(::GetDlgItem(hDlg, IDC_LIST_PATH)),
            (std::vector<std::string> { wd.File("a.wav"), wd.File("b.wav") }));
        // a.wav sorts ahead of b.wav and so has index 0; the saved selection of b.wav is gone.
        EXPECT_EQ(vorn::testing::ListSelection(::GetDlgItem(hDlg, IDC_LIST_NAME)), std::vector<int> { 0 });
        EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_STOP))) << "the opened file does not play";
        EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(hDlg, IDC_PLAY)));
    });
    char* plain[] = { args[0].data() };
    vorn::start::TakeCommandLine(1, plain);
}

}
