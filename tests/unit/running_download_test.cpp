// SPDX-License-Identifier: MIT
#include "shell/downloads/running_download.h"
#include "tests/unit/temporary_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace palvenor {
namespace {

namespace fs = std::filesystem;

// A backend that records what the core asks of the engine.
std::string url_of(std::string_view name) {
    return "https://palvenor.org/files/" + std::string(name);
}

// Tests play the engine through destination_asked, engine_finished and engine_failed, then read
// the two public fields. The overrides are private because the base class is what calls them. No
// bytes are written here; engine_writes does that.
class FakeEngineDownload final : public RunningDownload {
public:
    explicit FakeEngineDownload(Downloads& downloads, std::string source_url = url_of("f"))
        : RunningDownload(downloads, std::move(source_url)) {}

    // Stays empty until the base class names a file, so an empty value means that the download was
    // not let through.
    std::optional<fs::path> written_to;
    // A count and not a flag, so that a second cancel shows.
    int cancels = 0;

private:
    void write_to(const fs::path& engine_path) override { written_to = engine_path; }
    void cancel() override { ++cancels; }
};

// Returns the proposed path unchanged; a hook that returns nullopt refuses the download.
DownloadAcceptHook accept_every_download() {
    return [](std::string_view /*url*/, std::string path) -> std::optional<std::string> {
        return path;
    };
}

DownloadRequest request_for(std::string name,
                            DownloadInitiator initiator = DownloadInitiator::page) {
    return {.suggested_name = std::move(name),
            .link_name = std::nullopt,
            .initiator = initiator,
            .start = accept_every_download()};
}

// A folder that does not exist gives an empty list instead of an exception. The names are sorted
// because directory_iterator promises no order.
std::vector<std::string> entries_of(const fs::path& folder) {
    std::vector<std::string> names;
    if (fs::is_directory(folder)) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::ranges::sort(names);
    return names;
}

std::string read(const fs::path& path) {
    std::ifstream in(path);
    // A file that cannot be opened reads as empty text, so a comparison fails without an
    // exception.
    return {std::istreambuf_iterator<char>(in), {}};
}

// The engine writing the whole file where it was told.
void engine_writes(const FakeEngineDownload& download, const std::string& body) {
    // A failed ASSERT leaves this helper, not the test that called it.
    ASSERT_TRUE(download.written_to);
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a test calls engine_finished.
    std::ofstream(*download.written_to) << body;
}

// Downloads into "Downloads" of `home` at the time `now` says, whose reports
// go into `reports`.
Downloads::Options recording_options(const fs::path& home, std::vector<std::string>& reports,
                                     const std::chrono::steady_clock::time_point& now) {
    // `home` is copied, but `now` and `reports` are held by reference and must outlive the
    // Downloads object. A test moves the time by changing its own variable.
    return {.environment = [home] { return DownloadEnvironment{.home = home}; },
            .exists = something_exists_at,
            .clock = [&now] { return now; },
            .report = [&reports](std::string_view line) { reports.emplace_back(line); }};
}

class RunningDownloadTest : public testing::Test {
protected:
    fs::path downloads_folder() const { return home_.path() / "Downloads"; }

    TemporaryFolder home_;
    // Time stands still until a test adds to this, so the limits can be checked to the millisecond
    // without waiting.
    std::chrono::steady_clock::time_point now_{};
    std::vector<std::string> reports_;
    // Declared last because its options refer to the members above. They are built before it and
    // destroyed after it.
    Downloads downloads_{recording_options(home_.path(), reports_, now_)};
};

TEST_F(RunningDownloadTest, AFinishedDownloadIsMovedInAndLeavesNothingElse) {
    FakeEngineDownload download(downloads_);
    auto request = request_for("anything");
    // The link's name wins over the suggested one: the file is saved as report.pdf, not as
    // "anything".
    request.link_name = "report.pdf";
    download.destination_asked(std::move(request));
    ASSERT_TRUE(download.written_to);
    // The engine writes into a private folder of the download folder.
    EXPECT_EQ(download.written_to->parent_path().parent_path(), downloads_folder());
    EXPECT_TRUE(
        download.written_to->parent_path().filename().string().starts_with(".palvenor-download-"));
    engine_writes(download, "the report");
    download.engine_finished();

    const auto* saved = std::get_if<DownloadSaved>(&download.outcome());
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->path, downloads_folder() / "report.pdf");
    EXPECT_EQ(read(saved->path), "the report");
    // The list must match exactly, so the private folder has to be gone as well.
    EXPECT_EQ(entries_of(downloads_folder()), std::vector<std::string>{"report.pdf"});
    EXPECT_EQ(download.cancels, 0);
    EXPECT_EQ(reports_, std::vector<std::string>{});
}

TEST_F(RunningDownloadTest, DownloadsRunningTogetherTakeNamesOfTheirOwn) {
    FakeEngineDownload first(downloads_);
    FakeEngineDownload second(downloads_);
    first.destination_asked(request_for("report.pdf"));
    second.destination_asked(request_for("report.pdf"));
    // The second download finishes first and still gets `report (1).pdf`: the name is settled when
    // the destination is asked for, not when the file arrives.
    engine_writes(second, "second");
    second.engine_finished();
    engine_writes(first, "first");
    first.engine_finished();
    EXPECT_EQ(read(downloads_folder() / "report.pdf"), "first");
    EXPECT_EQ(read(downloads_folder() / "report (1).pdf"), "second");
}

TEST_F(RunningDownloadTest, AnUnsavedDownloadIsCancelledAndReportedOnce) {
    struct Case {
        const char* what;
        DownloadAcceptHook start;
        bool folder_is_a_file;
        std::string report;
    };
    // A missing hook and a hook that returns nullopt are both refusals but give different reasons.
    // The last text stops after "cannot create ", since a path in a temporary folder differs from
    // run to run.
    const std::vector<Case> cases = {
        {"no hook", nullptr, false,
         "download not saved: the web view refused it (https://palvenor.org/files/a.txt): the "
         "web view takes no downloads"},
        {"hook says no",
         [](std::string_view, std::string) -> std::optional<std::string> { return std::nullopt; },
         false,
         "download not saved: the web view refused it (https://palvenor.org/files/a.txt): the "
         "download-start hook said no"},
        {"folder is a file", accept_every_download(), true,
         "download not saved: the download folder cannot be used "
         "(https://palvenor.org/files/a.txt): cannot create "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TemporaryFolder home;
        if (c.folder_is_a_file) {
            // A plain file where the download folder should be makes it impossible to create
            // anything inside.
            std::ofstream(home.path() / "Downloads") << "not a folder";
        }
        std::vector<std::string> reports;
        // Reports go to this case's own list, so the size check below counts one download and not
        // those of earlier cases.
        Downloads downloads(recording_options(home.path(), reports, now_));
        FakeEngineDownload download(downloads, url_of("a.txt"));
        auto request = request_for("a.txt");
        request.start = c.start;
        download.destination_asked(std::move(request));
        // The engine's own answer to the cancel changes nothing.
        download.engine_failed(DownloadFailure::cancelled, "cancelled");
        download.engine_finished();

        EXPECT_FALSE(download.written_to);
        EXPECT_EQ(download.cancels, 1);
        ASSERT_EQ(reports.size(), 1U);
        EXPECT_TRUE(reports[0].starts_with(c.report)) << reports[0];
        EXPECT_TRUE(std::holds_alternative<DownloadLost>(download.outcome()));
        // Holds if the folder was not made, is a file or is empty. A private folder left behind
        // would make it fail.
        EXPECT_FALSE(fs::is_directory(home.path() / "Downloads") &&
                     !entries_of(home.path() / "Downloads").empty());
    }
}

TEST_F(RunningDownloadTest, AFailedDownloadLeavesNoPrivateFolder) {
    FakeEngineDownload download(downloads_, url_of("broken.zip"));
    download.destination_asked(request_for("broken.zip"));
    // Puts a partial file into the private folder, so the clean-up has to remove a folder that is
    // not empty.
    engine_writes(download, "part");
    download.engine_failed(DownloadFailure::network, "Connection reset");
    // The engine's "finished" that follows a failure moves nothing in.
    download.engine_finished();
    EXPECT_EQ(entries_of(downloads_folder()), std::vector<std::string>{});
    EXPECT_EQ(reports_, std::vector<std::string>{
                            "download not saved: the connection broke off "
                            "(https://palvenor.org/files/broken.zip): Connection reset"});
    // The engine itself reported the end, so there is nothing left to cancel.
    EXPECT_EQ(download.cancels, 0);
}

TEST_F(RunningDownloadTest, QuittingCancelsEveryRunningDownloadAndRemovesItsFolder) {
    FakeEngineDownload running(downloads_);
    FakeEngineDownload done(downloads_);
    running.destination_asked(request_for("big.iso"));
    done.destination_asked(request_for("small.txt"));
    engine_writes(done, "small");
    done.engine_finished();
    engine_writes(running, "half of it");

    // Cancels what still runs and removes its folder in the same call, without waiting for an
    // answer from the engine. A download that has ended is left alone, and so is its saved file.
    downloads_.abandon_all();
    EXPECT_EQ(running.cancels, 1);
    EXPECT_EQ(done.cancels, 0);
    EXPECT_EQ(entries_of(downloads_folder()), std::vector<std::string>{"small.txt"});
    // Quitting is no failure to report.
    EXPECT_EQ(reports_, std::vector<std::string>{});
}

TEST_F(RunningDownloadTest, QuittingKeepsEachFolderUntilTheEngineHasStopped) {
    FakeEngineDownload answering(downloads_);
    FakeEngineDownload silent(downloads_);
    answering.destination_asked(request_for("a.bin"));
    silent.destination_asked(request_for("b.bin"));
    engine_writes(answering, "part");
    engine_writes(silent, "part");

    // The first half of an orderly quit: this asks each engine download to stop but does not yet
    // count it as ended. all_ended turns true once the engine has answered for each one, or once
    // abandon_all has given up on the rest.
    downloads_.stop_all();
    EXPECT_EQ(answering.cancels, 1);
    EXPECT_EQ(silent.cancels, 1);
    EXPECT_FALSE(downloads_.all_ended());
    // The engine may still be writing: both private folders stay.
    EXPECT_EQ(entries_of(downloads_folder()).size(), 2U);

    // Its answer to the cancel ends the download, unreported, and its folder goes.
    answering.engine_failed(DownloadFailure::cancelled, "cancelled");
    EXPECT_EQ(entries_of(downloads_folder()).size(), 1U);
    EXPECT_FALSE(downloads_.all_ended());

    // The one whose engine never answers goes when the wait is over, not
    // cancelled a second time.
    downloads_.abandon_all();
    EXPECT_TRUE(downloads_.all_ended());
    EXPECT_EQ(silent.cancels, 1);
    EXPECT_EQ(entries_of(downloads_folder()), std::vector<std::string>{});
    EXPECT_EQ(reports_, std::vector<std::string>{});
}

TEST_F(RunningDownloadTest, TheFirstDownloadClearsWhatEarlierRunsLeft) {
    // Has the form of a private folder's name, as if an earlier run had stopped before it could
    // clean up.
    const auto left = downloads_folder() / ".palvenor-download-Ab12Cd";
    fs::create_directories(left);
    FakeEngineDownload running(downloads_);
    running.destination_asked(request_for("a.bin"));
    // The clearing belongs to destination_asked: the old folder is gone when that call returns.
    EXPECT_FALSE(fs::exists(left));
    // Only once: a later leftover (another run's running download, as far as
    // this run can tell) stays until the next run.
    fs::create_directories(left);
    FakeEngineDownload second(downloads_);
    second.destination_asked(request_for("b.bin"));
    EXPECT_TRUE(fs::exists(left));
    // The second start must not take the first download's folder for a leftover, although the
    // names share their prefix.
    EXPECT_TRUE(fs::is_directory(running.written_to->parent_path()));
}

TEST_F(RunningDownloadTest, TheStartClearsWhatEarlierRunsLeftWithoutADownload) {
    const auto left = downloads_folder() / ".palvenor-download-Ab12Cd";
    // Has the prefix but three characters after it where the other has six, and it must survive:
    // the prefix alone does not mark a folder for removal.
    const auto kept = downloads_folder() / ".palvenor-download-abc";
    fs::create_directories(kept);
    const auto leave_a_part = [&] {
        fs::create_directories(left);
        std::ofstream(left / "part.bin") << "half a file";
    };
    leave_a_part();
    {
        // The inner scope destroys this object before the checks, so the clearing must be complete
        // by the time its destructor returns.
        Downloads starting(recording_options(home_.path(), reports_, now_));
        starting.clear_leftovers_at_start();
    }
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::is_directory(kept));

    // A download that starts while the clearing runs keeps its own folder.
    leave_a_part();
    Downloads starting(recording_options(home_.path(), reports_, now_));
    starting.clear_leftovers_at_start();
    FakeEngineDownload running(starting);
    running.destination_asked(request_for("a.bin"));
    ASSERT_TRUE(running.written_to);
    EXPECT_TRUE(fs::is_directory(running.written_to->parent_path()));
    // Checked while `starting` still exists: once the download has its folder, the old one must be
    // gone without help from the destructor.
    EXPECT_FALSE(fs::exists(left));
}

TEST_F(RunningDownloadTest, APageAloneGetsItsBurstAndTheUserAlwaysGetsTheirs) {
    std::vector<std::unique_ptr<FakeEngineDownload>> started;
    // Returns whether the download was let through, read from written_to. The downloads are held
    // by pointer, so they stay in place as the vector grows, and none of them ends during the
    // test.
    const auto start = [&](DownloadInitiator initiator) {
        started.push_back(std::make_unique<FakeEngineDownload>(downloads_));
        started.back()->destination_asked(request_for("f.bin", initiator));
        return started.back()->written_to.has_value();
    };
    // The burst of five, then nothing until two seconds have passed.
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(start(DownloadInitiator::page)) << i;
    }
    EXPECT_FALSE(start(DownloadInitiator::page));
    EXPECT_EQ(started.back()->cancels, 1);
    // The page's burst is used up at this point, yet a download the user asked for still starts.
    EXPECT_TRUE(start(DownloadInitiator::user));
    // 1999 ms is one short of the two seconds. The refused try does not restart the wait, as the
    // page's next download is accepted 1 ms later.
    now_ += std::chrono::milliseconds(1999);
    EXPECT_FALSE(start(DownloadInitiator::page));
    now_ += std::chrono::milliseconds(1);
    EXPECT_TRUE(start(DownloadInitiator::page));
    // The two refused page downloads, one right after the burst and one at 1999 ms, are reported
    // one by one.
    ASSERT_EQ(reports_.size(), 2U);
    for (const auto& report : reports_) {
        EXPECT_TRUE(report.starts_with(
            "download not saved: the page made too many downloads without a user action"))
            << report;
    }
}

TEST_F(RunningDownloadTest, AFloodOfLostDownloadsIsReportedInShort) {
    std::vector<std::unique_ptr<FakeEngineDownload>> refused;
    const auto refuse = [&](int count) {
        for (int i = 0; i < count; ++i) {
            refused.push_back(std::make_unique<FakeEngineDownload>(downloads_));
            auto request = request_for("f.bin");
            // Without a hook every one of these downloads is refused, so each of them is a loss
            // that could be reported.
            request.start = nullptr;
            refused.back()->destination_asked(std::move(request));
        }
    };
    refuse(50);
    // Time does not move during the 50 refusals: 8 are reported and 42 are just counted. Two
    // seconds later there is room for one more report, and it carries that count, 50 - 8 = 42.
    EXPECT_EQ(reports_.size(), 8U);
    now_ += std::chrono::seconds(2);
    refuse(1);
    ASSERT_EQ(reports_.size(), 9U);
    EXPECT_TRUE(reports_.back().ends_with("(and 42 more not saved since the last report)"))
        << reports_.back();
    // Every one of them was cancelled all the same.
    EXPECT_TRUE(std::ranges::all_of(refused, [](const auto& d) { return d->cancels == 1; }));
}

} // namespace
} // namespace palvenor
