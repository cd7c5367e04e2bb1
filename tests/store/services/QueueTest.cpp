/*
 * Drives the download queue from the request for a book to its files on the disk, with pauses,
 * removals, refusals and updates on the way. A request first asks the server for a link; the
 * transfer follows over later frames, and the next waiting book starts when the running one ends
 * or is paused. Checks placed straight after a call see what it does at once, while those after
 * RunUntil see what the frames brought. Results are read from three sides: the state of the queue,
 * the content on the disk and the events that reached the store.
 */
#include "StoreFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "foundation/data/HashtableExtensions.h"
#include "store/services/AccountManager.h"
#include "store/services/AssetsManager.h"
#include "store/services/BooksDownloadManager.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"

#include <algorithm>
#include <gtest/gtest.h>

using BookStore::AssetsManager;
using BookStore::BooksDownloadManager;
using BookStore::Structure::BookPtr;
using DataTree::MapPtr;
using Testing::BookOf;

namespace {

class QueueTest : public Testing::StoreFixture {
protected:
    QueueTest() {
        for (const char* key : {"bear", "fox", "owl"})
            WriteArchive(key, {{"out.data", std::string(3000, key[0])}, {"page.txt", key}});
        Start();
        bool registered = false;
        BookStore::AccountManager::Instance()->Initialize([&](bool) { registered = true; });
        EXPECT_TRUE(RunUntil([&] { return registered; }));
        Frames(1);
    }

    BooksDownloadManager& Queue() { return *BooksDownloadManager::Instance(); }
    AssetsManager& Assets() { return *AssetsManager::Instance(); }

    // The statuses of a book's "book/download" events, in the order they were made, once all are uploaded.
    std::vector<std::string> DownloadEvents(const std::string& key) {
        // Events are uploaded in batches. Reading the store while some still wait would make a
        // status look as if it had not been reported.
        EXPECT_TRUE(RunUntil([] { return BookStore::UserPreferences::Instance()->GetSyncEvents()->Empty(); }));
        std::vector<std::string> statuses;
        for (const auto& event : store.Events()) {
            if (HashtableExtensions::Get<std::string>(*event, "event", std::string()) != "book/download") continue;
            if (HashtableExtensions::Get<std::string>(*event, "book", std::string()) != key) continue;
            const auto params = HashtableExtensions::Get<MapPtr>(*event, "params", nullptr);
            statuses.push_back(HashtableExtensions::Get<std::string>(*params, "status", std::string()));
        }
        return statuses;
    }
};

TEST_F(QueueTest, BooksRunOneAfterTheOtherAndEndWithTwoThenOnePointOne) {
    const BookPtr bear = BookOf("bear");
    const BookPtr fox = BookOf("fox");
    // Lets the raise to 0 on joining the queue be seen.
    fox->SetDownloadProgress(-1.0f);
    std::vector<std::string> started;
    std::vector<std::string> story;
    const Engine::Connection onStart(Queue().onStartDownload,
                                     [&](const BookPtr& book) { started.push_back(book->key); });
    // Notes whether the book still has its entry when the event fires. The expected text has no "
    // in queue", so the entry must be gone before the listeners are told.
    const Engine::Connection onDone(Queue().OnBookDownloaded, [&](const BookPtr& book) {
        story.push_back("downloaded " + book->key + (Queue().InDownloadQueue(book) ? " in queue" : ""));
    });
    const Engine::Connection bearProgress(bear->OnBookDownloadProgress, [&](float value) {
        // Ordinary progress stops at 1, so only the end marks are recorded; 1.1f prints as
        // "1.100000" and is cut to "1.1".
        if (value > 1.0f) story.push_back(std::to_string(value).substr(0, 3));
    });

    Queue().DownloadBook(bear);
    Queue().DownloadBook(fox);
    EXPECT_TRUE(Queue().InDownloadQueue(fox)) << "the second waits in the queue at once";
    EXPECT_EQ(fox->DownloadProgress(), 0.0f) << "raised from -1";
    // A book that joins behind another is announced at once, whereas the first is announced later,
    // when its own download gets going.
    EXPECT_EQ(started, std::vector<std::string>{"fox"});
    EXPECT_TRUE(Queue().IsDownloadingBook(bear));

    ASSERT_TRUE(RunUntil([&] { return Assets().IsBookDownloaded(bear); }));
    // The order matters to listeners: progress 2, then the event of the queue, then progress 1.1.
    // It is checked before the fox is done, whose own line would be added to the same story.
    EXPECT_EQ(story, (std::vector<std::string>{"2.0", "downloaded bear", "1.1"}));
    ASSERT_TRUE(RunUntil([&] { return Assets().IsBookDownloaded(fox) && Queue().BooksCountInQueue() == 0; }));
    // The fox appears twice, once on joining the queue and once when its turn comes.
    EXPECT_EQ(started, (std::vector<std::string>{"fox", "bear", "fox"}));
    EXPECT_EQ(DownloadEvents("bear"), (std::vector<std::string>{"start", "complete"}));
    EXPECT_EQ(Queue().DownloadingBook(), nullptr);
}

TEST_F(QueueTest, PausingTheRunningBookStartsTheNextAndResumingQueuesItAgain) {
    const BookPtr bear = BookOf("bear");
    const BookPtr fox = BookOf("fox");
    Queue().DownloadBook(bear);
    Queue().DownloadBook(fox);
    // IsPaused is also true for a book without an entry, which is the case until the link has
    // come, so its turning false marks the start of the transfer.
    ASSERT_TRUE(RunUntil([&] { return !Queue().IsPaused(bear); })) << "running once its transfer has started";
    Queue().PauseDownload(bear);
    EXPECT_TRUE(Queue().IsPaused(bear));
    ASSERT_TRUE(RunUntil([&] { return Queue().IsDownloadingBook(fox); }));
    Queue().ResumeDownloading(bear);
    EXPECT_FALSE(Queue().IsPaused(bear));
    // Both start with the opposite of the expected values, so the call has to write both to pass.
    bool inQueue = false;
    bool paused = true;
    Queue().BookDownloadingStatus(bear, inQueue, paused);
    EXPECT_TRUE(inQueue && !paused);
    ASSERT_TRUE(RunUntil([&] { return Assets().IsBookDownloaded(bear) && Assets().IsBookDownloaded(fox); }));
    // The pause is reported as "canceled", and the resumed download reports a "start" of its own.
    EXPECT_EQ(DownloadEvents("bear"), (std::vector<std::string>{"start", "canceled", "start", "complete"}));
}

TEST_F(QueueTest, DeletingAWaitingBookIsSilentAndDeletingTheRunningOneCancelsIt) {
    const BookPtr bear = BookOf("bear");
    const BookPtr fox = BookOf("fox");
    const BookPtr owl = BookOf("owl");
    Queue().DownloadBook(bear);
    Queue().DownloadBook(fox);
    Queue().DownloadBook(owl);
    Queue().DeleteBook(fox);
    EXPECT_FALSE(Queue().InDownloadQueue(fox));
    EXPECT_EQ(fox->DownloadProgress(), -1.0f);
    // The bear must be running before it is deleted; otherwise this would test a deletion during
    // the request for the link, and the "start" and "canceled" expected below would not fit.
    ASSERT_TRUE(RunUntil([&] { return !Queue().IsPaused(bear); }));
    Queue().DeleteBook(bear);
    // The owl was last in line, so its arrival shows that the queue moved on past both deletions.
    ASSERT_TRUE(RunUntil([&] { return Assets().IsBookDownloaded(owl); }));
    EXPECT_FALSE(Assets().IsBookDownloaded(bear));
    EXPECT_FALSE(Assets().HasDownloadedContent(bear));
    EXPECT_TRUE(DownloadEvents("fox").empty());
    EXPECT_EQ(DownloadEvents("bear"), (std::vector<std::string>{"start", "canceled"}));
}

// The cross of the book popup: the book stops counting as downloading at once, though its transfer takes a few
// frames to wind down; that end is told to the buttons, and the book can be asked for again straight away.
TEST_F(QueueTest, ARemovedRunningBookStopsAtOnceAndCanBeAskedForAgain) {
    const BookPtr bear = BookOf("bear");
    int told = 0;
    const Engine::Connection buttons(Queue().onUpdateButtons, [&] { ++told; });
    Queue().DownloadBook(bear);
    ASSERT_TRUE(RunUntil([&] { return !Queue().IsPaused(bear); }));
    Queue().RemoveFromDownloadQueue(bear);
    EXPECT_FALSE(Queue().IsDownloadingBook(bear));
    // Taken after the removal, so that signals raised by the removal itself do not pass for the
    // one at the end of the transfer.
    const int afterRemoval = told;
    // DownloadingBook() names the book until its transfer has wound down, although
    // IsDownloadingBook() already denies it.
    ASSERT_TRUE(RunUntil([&] { return Queue().DownloadingBook() == nullptr; }));
    EXPECT_GT(told, afterRemoval) << "the end of the cancelled transfer";

    Queue().DownloadBook(bear);
    ASSERT_TRUE(RunUntil([&] { return !Queue().IsPaused(bear); }));
    Queue().RemoveFromDownloadQueue(bear);
    // No frame runs between the removal and this request, so the cancelled transfer is still
    // winding down and the new entry has to wait behind it.
    Queue().DownloadBook(bear);
    EXPECT_TRUE(Queue().InDownloadQueue(bear)) << "waits for the cancelled transfer, then starts";
    ASSERT_TRUE(RunUntil([&] { return Assets().IsBookDownloaded(bear) && Queue().BooksCountInQueue() == 0; }));
}

TEST_F(QueueTest, WithEveryOtherEntryPausedTheEndOfTheRunningOneStartsNothing) {
    const BookPtr bear = BookOf("bear");
    const BookPtr fox = BookOf("fox");
    Queue().DownloadBook(bear);
    Queue().DownloadBook(fox);
    Queue().PauseDownload(fox);
    ASSERT_TRUE(RunUntil([&] { return Assets().IsBookDownloaded(bear) && !Queue().DownloadingBook(); }));
    // Gives a late start time to show itself before the queue is found idle.
    Frames(30);
    EXPECT_EQ(Queue().DownloadingBook(), nullptr);
    EXPECT_TRUE(Queue().InDownloadQueue(fox));
    EXPECT_FALSE(Assets().HasDownloadedContent(fox));
}

TEST_F(QueueTest, ABookPausedOrDeletedWhileItsLinkIsAskedForDoesNotStart) {
    const BookPtr bear = BookOf("bear");
    Queue().DownloadBook(bear);
    EXPECT_TRUE(Queue().IsPaused(bear)) << "no entry while the link is asked for";
    Queue().PauseDownload(bear);
    // Long enough for the answer with the link to arrive, which must not start a book that was
    // paused in the meantime.
    Frames(60);
    EXPECT_FALSE(Assets().HasDownloadedContent(bear));
    EXPECT_TRUE(Queue().InDownloadQueue(bear)) << "paused, to be resumed";
    EXPECT_EQ(Queue().DownloadingBook(), nullptr);

    const BookPtr fox = BookOf("fox");
    Queue().DownloadBook(fox);
    // The same moment as with the bear, but a deletion leaves no entry to resume.
    Queue().DeleteBook(fox);
    Frames(60);
    EXPECT_FALSE(Assets().HasDownloadedContent(fox));
    EXPECT_FALSE(Queue().InDownloadQueue(fox));

    Queue().ResumeDownloading(bear);
    ASSERT_TRUE(RunUntil([&] { return Assets().IsBookDownloaded(bear); }));
}

TEST_F(QueueTest, ARefusalLeavesNoEntryAndStartsNoBookAgain) {
    // The counter is put at its limit by hand, so the download is refused as if other transfers
    // were running.
    Assets().SetDownloadsInProgress(AssetsManager::SIMULTANEOUS_DOWNLOADS_COUNT);
    const BookPtr bear = BookOf("bear");
    Queue().DownloadBook(bear);
    ASSERT_TRUE(RunUntil([&] { return Queue().DownloadingBook() == nullptr; }));
    Frames(30);
    EXPECT_EQ(Queue().BooksCountInQueue(), 0);
    EXPECT_EQ(bear->DownloadProgress(), 1.0f) << "ended (2, capped on reading)";
    // Exactly one request for a link: the refused book was not tried again in the frames that
    // followed.
    EXPECT_EQ(std::ranges::count_if(store.Calls(), [](const auto& call) { return call.method == "book/get_link"; }), 1);
    ASSERT_EQ(alerts.size(), 1U);
    EXPECT_EQ(alerts[0].window, BookStore::ServiceAlert::Window::ConnectionError);
    EXPECT_EQ(DownloadEvents("bear"), (std::vector<std::string>{"start", "failed: QUEUE_IS_FULL"}));
    // No real transfers stand behind the count, so none would bring it down again by ending.
    Assets().SetDownloadsInProgress(0);
}

TEST_F(QueueTest, AnUnknownBookGivesTheServersErrorAndNoFailedEvent) {
    // The fixture writes no archive for this key. The download fails while the link is asked for,
    // before a "start" is reported, so the list of events stays empty.
    const BookPtr wolf = BookOf("wolf");
    Queue().DownloadBook(wolf);
    ASSERT_TRUE(RunUntil([&] { return !alerts.empty(); }));
    EXPECT_EQ(alerts[0].errorText, "book_not_found");
    // The alert only closes, so its button says OK rather than retry.
    EXPECT_EQ(alerts[0].okTerm, "alert_btn_okay");
    EXPECT_FALSE(Queue().InDownloadQueue(wolf));
    EXPECT_TRUE(DownloadEvents("wolf").empty());
}

TEST_F(QueueTest, AQueuedUpdateKeepsTheOldVersionUntilItsTurn) {
    const BookPtr bear = BookOf("bear", 1);
    Queue().DownloadBook(bear);
    ASSERT_TRUE(RunUntil([&] { return Assets().IsBookDownloaded(bear) && !Queue().DownloadingBook(); }));
    const BookPtr fox = BookOf("fox");
    const BookPtr bearUpdate = BookOf("bear", 2);
    // The fox goes first, so that the update has to wait and the old version can be looked at
    // meanwhile.
    Queue().DownloadBook(fox);
    Queue().DownloadBook(bearUpdate);
    EXPECT_EQ(bearUpdate->DownloadedVersion(), 1) << "the old folder still stands";
    EXPECT_TRUE(Assets().IsBookNeedToUpdate(bearUpdate));
    // If the old folder counted as the new version, this wait would end at once and the version
    // check after it would find 1.
    ASSERT_TRUE(RunUntil([&] { return Assets().IsBookDownloaded(bearUpdate); }));
    EXPECT_EQ(bearUpdate->DownloadedVersion(), 2);
}

TEST_F(QueueTest, TheCompletionSoundPlaysOnlyOutsideABook) {
    // 441 samples at 44,100 a second are ten milliseconds of silence.
    const float silence[441] = {};
    Queue().completeSound = Engine::AudioClip::FromSamples(Runtime().Audio(), "done", silence, 1, 44100);
    BookStore::StoreHost::Instance()->bookOpen = true;
    Queue().DownloadBook(BookOf("bear"));
    ASSERT_TRUE(RunUntil([&] { return Assets().IsBookDownloaded(BookOf("bear")); }));
    // The queue's object has an audio source only once a sound has been played, so its absence
    // shows that none was. The case with the open book comes first because a source left by an
    // earlier sound would hide the difference.
    EXPECT_EQ(Queue().GetObject().GetBehaviour<Engine::AudioSource>(), nullptr);
    BookStore::StoreHost::Instance()->bookOpen = false;
    Queue().DownloadBook(BookOf("fox"));
    ASSERT_TRUE(RunUntil([&] { return Assets().IsBookDownloaded(BookOf("fox")); }));
    EXPECT_NE(Queue().GetObject().GetBehaviour<Engine::AudioSource>(), nullptr);
}

} // namespace
