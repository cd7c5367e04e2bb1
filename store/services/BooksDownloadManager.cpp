/*
 * Runs one download at a time through a chain: DownloadBook takes the slot in
 * currentDownloadingBook and asks for a link, OnLink checks the reply, Begin hands the link to the
 * asset manager, and the callbacks made there lead to End. End frees the slot and passes the first
 * entry that isn't paused back to DownloadBook. Pausing or deleting a running transfer doesn't
 * free the slot: it marks the key in cancelsSent_ and waits for the transfer to report back
 * through End. That mark has to be set before the cancel is called.
 */
#include "store/services/BooksDownloadManager.h"

#include "foundation/data/HashtableExtensions.h"
#include "foundation/data/codecs/JSON.h"
#include "foundation/helpers/BehaviourExtensions.h"
#include "store/services/AccountManager.h"
#include "store/services/StoreHost.h"
#include "store/services/UserPreferences.h"

#include <algorithm>

namespace BookStore {
namespace {

constexpr float FULL_VOLUME = 1.0f;

void ShowAlert(const ServiceAlert& alert) {
    if (StoreHost* host = StoreHost::Instance()) host->ShowAlert(alert);
}

} // namespace

BooksDownloadManager* BooksDownloadManager::Instance() {
    return instance.Get();
}

void BooksDownloadManager::Awake() {
    instance = this;
}

// The pointer leads into the vector, so it holds only until an entry is added or erased; null
// means the key isn't queued.
BooksDownloadManager::DownloadingStatus* BooksDownloadManager::Entry(const std::string& key) {
    const auto found = std::ranges::find(downloadingBooks, key, &std::pair<std::string, DownloadingStatus>::first);
    return found != downloadingBooks.end() ? &found->second : nullptr;
}

const BooksDownloadManager::DownloadingStatus* BooksDownloadManager::Entry(const std::string& key) const {
    const auto found = std::ranges::find(downloadingBooks, key, &std::pair<std::string, DownloadingStatus>::first);
    return found != downloadingBooks.end() ? &found->second : nullptr;
}

// Overwriting drops the held callBack too, so a caller that still needs to cancel the transfer has
// to copy it first.
void BooksDownloadManager::Put(const Structure::BookPtr& book, DownloadingStatus status) {
    if (DownloadingStatus* held = Entry(book->key)) {
        *held = std::move(status);
        return;
    }
    downloadingBooks.emplace_back(book->key, std::move(status));
}

void BooksDownloadManager::Remove(const std::string& key) {
    std::erase_if(downloadingBooks, [&](const auto& entry) { return entry.first == key; });
}

// Without a UserPreferences instance the event is dropped and the download goes on.
void BooksDownloadManager::QueueEvent(const Structure::BookPtr& book, const std::string& status) {
    auto params = std::make_shared<DataTree::Map>();
    params->Set("status", status);
    if (UserPreferences* user = UserPreferences::Instance()) user->SetEvent("book/download", book->key, {}, params);
}

void BooksDownloadManager::DownloadBook(const Structure::BookPtr& book) {
    if (!book) return;
    if (currentDownloadingBook) {
        const DownloadingStatus* running = Entry(book->key);
        // A second tap on the book that runs changes nothing (its entry holds the way to cancel it). A book whose
        // pause or removal is still winding its transfer down waits, and starts again when that has ended.
        if (currentDownloadingBook->key == book->key && (!running || !running->isPaused) &&
            !cancelsSent_.contains(book->key))
            return;
        // Waiting books keep their downloaded version: the old folder still stands until their turn.
        Put(book, DownloadingStatus{{}, book, false, 0.0f});
        // Lifts the -1 of a removed book to 0, while a book at 0.4 keeps that value.
        book->SetDownloadProgress(std::max(book->DownloadProgress(), 0.0f));
        onStartDownload.Invoke(book);
        return;
    }
    // The slot is taken before the link is asked for, so a tap on another book in the meantime
    // only queues that one.
    currentDownloadingBook = book;
    auto request = std::make_shared<LinkRequest>();
    request->book = book;
    link_ = request;
    AccountManager* account = AccountManager::Instance();
    // A missing account manager is handled as a failed reply, so End frees the slot as usual.
    if (!account) {
        OnLink(request, AccountManager::CONNECTION_ERROR, false);
        return;
    }
    account->GetBookLink(book->key, [self = Engine::Handle<BooksDownloadManager>(this),
                                     request](const std::string& reply, bool success) {
        if (self) self->OnLink(request, reply, success);
    });
}

void BooksDownloadManager::OnLink(const std::shared_ptr<LinkRequest>& request, const std::string& reply, bool success) {
    const Structure::BookPtr book = request->book;
    if (link_ == request) link_ = nullptr;
    // Ending as cancelled leaves a paused entry, or the -1 of a removed book, as it is and moves
    // on to the next book.
    if (request->voided) {
        End(book, false, true);
        return;
    }
    // A failed call, a reply that doesn't decode and one without a link all leave this empty and
    // end the same way.
    std::string link;
    if (success) {
        if (const auto map = JSON::JsonDecode(reply))
            link = HashtableExtensions::Get<std::string>(*map, "link", std::string());
    }
    if (link.empty()) {
        // The alert only closes: its button says OK, not "retry".
        ShowAlert(ServiceAlert{ServiceAlert::Window::ConnectionError, "alert_btn_okay", "error_error_text", {}, reply});
        End(book, false, false);
        return;
    }
    QueueEvent(book, "start");
    Begin(book, link);
}

void BooksDownloadManager::Begin(const Structure::BookPtr& book, const std::string& link) {
    AssetsManager* assets = AssetsManager::Instance();
    // The entry comes first, so that a refusal inside the pipeline ends a known entry and leaves none behind.
    Put(book, DownloadingStatus{{}, book, false, 0.0f});
    // Shared with the callbacks, to tell whether the pipeline finished before its DownloadBook
    // returned.
    auto ended = std::make_shared<bool>(false);
    const Engine::Handle<BooksDownloadManager> self(this);
    auto onProgressValue = [self](const Structure::BookPtr& running, float value) {
        if (!self) return;
        self->onProgress.Invoke(running, value);
        running->SetDownloadProgress(value);
    };
    auto onSuccess = [self, ended](const Structure::BookPtr& done) {
        *ended = true;
        if (!self) return;
        self->QueueEvent(done, "complete");
        // End must run before the last SetDownloadProgress: it writes 2, which 1.1 then replaces.
        // It also starts the next waiting book, so listeners of OnBookDownloaded may find another
        // book in the slot.
        self->End(done, true, false);
        self->OnBookDownloaded.Invoke(done);
        done->SetDownloadProgress(PROGRESS_COMPLETED);
        const StoreHost* host = StoreHost::Instance();
        if ((!host || !host->bookOpen) && self->completeSound)
            BehaviourExtensions::PlaySound(*self, self->completeSound, FULL_VOLUME);
    };
    auto onFail = [self, ended](const Structure::BookPtr& failed, AssetsManager::Error error) {
        *ended = true;
        if (!self) return;
        ShowAlert(ServiceAlert{ServiceAlert::Window::ConnectionError,
                               "alert_btn_okay",
                               "error_no_internet_connection_popup_title",
                               "error_no_internet_connection_popup_text",
                               {}});
        self->QueueEvent(failed, std::string("failed: ") + AssetsManager::ErrorName(error));
        self->End(failed, false, false);
    };
    auto onCancel = [self, ended](const Structure::BookPtr& cancelled) {
        *ended = true;
        if (!self) return;
        self->QueueEvent(cancelled, "canceled");
        self->End(cancelled, false, true);
    };
    AssetsManager::Cancel cancel;
    if (!assets) {
        onFail(book, AssetsManager::Error::INVALID_CONNECTION);
        return;
    }
    assets->DownloadBook(book, link, onProgressValue, onSuccess, onFail, onCancel, cancel);
    // If a callback already ran, End has dealt with the entry; storing a cancel or announcing a
    // start now would present a finished download as running.
    if (*ended) return;
    if (DownloadingStatus* entry = Entry(book->key)) entry->callBack = cancel;
    onStartDownload.Invoke(book);
}

// Completed and failed books leave the queue; a cancelled one keeps its entry, if it has one. A
// book paused and then resumed before its transfer wound down has an unpaused entry and a sent
// mark, so it stays unpaused and the loop can pick it again.
void BooksDownloadManager::End(const Structure::BookPtr& book, bool completed, bool cancelled) {
    // Reading the mark also clears it, so a later cancel by the pipeline isn't taken for one sent
    // from here.
    const bool cancelSent = cancelsSent_.erase(book->key) > 0;
    if (completed || !cancelled) {
        Remove(book->key);
        book->SetDownloadProgress(PROGRESS_ENDED);
    } else if (DownloadingStatus* entry = Entry(book->key); entry && !entry->isPaused && !cancelSent) {
        // Cancelled by the pipeline itself (no space, no size): it waits paused instead of starting over at once.
        entry->callBack = {};
        entry->isPaused = true;
    }
    // The slot has to be empty before the loop, or DownloadBook would only queue the next book
    // again.
    currentDownloadingBook = nullptr;
    for (auto& [key, entry] : downloadingBooks) {
        if (entry.isPaused) continue;
        // Copied because DownloadBook can fail at once, for instance without an account manager,
        // and erase this entry through a nested End. The break then keeps the loop off the changed
        // vector.
        const Structure::BookPtr next = entry.bookData;
        DownloadBook(next);
        break;
    }
    // What shows a book's download follows its end, and the start of the next, at once.
    UpdateButtons();
}

void BooksDownloadManager::PauseDownload(const Structure::BookPtr& book) {
    if (!book) return;
    DownloadingStatus* entry = Entry(book->key);
    if (!entry) {
        // Its link request is still out: the book is paused once it answers.
        if (link_ && link_->book->key == book->key) {
            link_->voided = true;
            cancelsSent_.insert(book->key);
            // Gives the book the entry it lacked, since ResumeDownloading ignores a book without
            // one.
            Put(book, DownloadingStatus{{}, book, true, 0.0f});
            UpdateButtons();
        }
        return;
    }
    // Copied out before the entry is overwritten, which clears callBack. The entry is already
    // paused when the cancel runs, so an End reached from it won't start this book again.
    const AssetsManager::Cancel cancel = entry->callBack;
    *entry = DownloadingStatus{{}, book, true, 0.0f};
    if (cancel) {
        cancelsSent_.insert(book->key);
        cancel();
    }
    UpdateButtons();
}

void BooksDownloadManager::ResumeDownloading(const Structure::BookPtr& book) {
    if (book && Entry(book->key)) DownloadBook(book);
}

void BooksDownloadManager::DeleteBook(const Structure::BookPtr& book) {
    if (!book) return;
    if (DownloadingStatus* entry = Entry(book->key); entry && entry->callBack) {
        const AssetsManager::Cancel cancel = entry->callBack;
        cancelsSent_.insert(book->key);
        cancel();
    }
    if (link_ && link_->book->key == book->key) {
        link_->voided = true;
        cancelsSent_.insert(book->key);
    }
    Remove(book->key);
    book->SetDownloadProgress(PROGRESS_REMOVED);
    if (AssetsManager* assets = AssetsManager::Instance()) assets->DeleteBook(book);
}

void BooksDownloadManager::RemoveFromDownloadQueue(const Structure::BookPtr& book) {
    if (!book) return;
    DeleteBook(book);
    UpdateButtons();
}

void BooksDownloadManager::PauseAll(bool removeQueue) {
    // Collected first, because DeleteBook erases from the vector being walked.
    std::vector<Structure::BookPtr> books;
    for (auto& [key, entry] : downloadingBooks) {
        // Pausing the entries before the second loop keeps an End reached during it from starting
        // another of them.
        entry.isPaused = true;
        books.push_back(entry.bookData);
    }
    for (const auto& book : books) {
        if (removeQueue)
            DeleteBook(book);
        else
            PauseDownload(book);
    }
    UpdateButtons();
}

void BooksDownloadManager::UpdateButtons() {
    onUpdateButtons.Invoke();
}

// A book that was paused or removed no longer downloads, though its transfer may take a moment to wind down.
bool BooksDownloadManager::IsDownloadingBook(const Structure::BookPtr& book) const {
    return book && currentDownloadingBook && currentDownloadingBook->key == book->key &&
           !cancelsSent_.contains(book->key);
}

bool BooksDownloadManager::InDownloadQueue(const Structure::BookPtr& book) const {
    return book && Entry(book->key) != nullptr;
}

// A null or unqueued book counts as paused here, whereas BookDownloadingStatus reports it as not
// paused.
bool BooksDownloadManager::IsPaused(const Structure::BookPtr& book) const {
    const DownloadingStatus* entry = book ? Entry(book->key) : nullptr;
    return !entry || entry->isPaused;
}

// Gives true and false for a running or waiting entry, true and true for a paused one, and false
// and false without an entry.
void BooksDownloadManager::BookDownloadingStatus(const Structure::BookPtr& book, bool& inQueue, bool& isPaused) const {
    const DownloadingStatus* entry = book ? Entry(book->key) : nullptr;
    inQueue = entry != nullptr;
    isPaused = entry && entry->isPaused;
}

} // namespace BookStore
