#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "store/services/AssetsManager.h"
#include "store/services/structure/Book.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
class AudioClip;
}

namespace BookStore {

// The queue through which the shelf downloads books, one at a time: it asks the server for a book's link, hands
// the book to the asset manager's pipeline, keeps the other books waiting or paused, starts the next waiting one
// when one ends, and writes each book's progress and end into the book record: 0 to 1 while it runs, 1.1 when it
// completed, 2 when it ended without completing, -1 when it was removed. Single instance, published when it wakes;
// the queue is not stored, so a restart forgets it (partial archives stay). Main thread only.
class BooksDownloadManager final : public Engine::Behaviour {
public:
    struct DownloadingStatus {
        AssetsManager::Cancel callBack; // cancels the running transfer; empty while waiting or paused
        Structure::BookPtr bookData;
        bool isPaused = false;
        float progress = 0.0f;
    };

    static constexpr float PROGRESS_COMPLETED = 1.1f;
    static constexpr float PROGRESS_ENDED = 2.0f;
    static constexpr float PROGRESS_REMOVED = -1.0f;

    [[nodiscard]] static BooksDownloadManager* Instance();

    // Starts the book, or queues it behind the running one.
    void DownloadBook(const Structure::BookPtr& book);
    void PauseDownload(const Structure::BookPtr& book);
    void ResumeDownloading(const Structure::BookPtr& book);
    void DeleteBook(const Structure::BookPtr& book);
    void RemoveFromDownloadQueue(const Structure::BookPtr& book);
    void PauseAll(bool removeQueue);
    void UpdateButtons();

    [[nodiscard]] Structure::BookPtr DownloadingBook() const { return currentDownloadingBook; }
    [[nodiscard]] int BooksCountInQueue() const { return static_cast<int>(downloadingBooks.size()); }
    [[nodiscard]] bool IsDownloadingBook(const Structure::BookPtr& book) const;
    [[nodiscard]] bool InDownloadQueue(const Structure::BookPtr& book) const;
    [[nodiscard]] bool IsPaused(const Structure::BookPtr& book) const;
    void BookDownloadingStatus(const Structure::BookPtr& book, bool& inQueue, bool& isPaused) const;

    std::shared_ptr<Engine::AudioClip> completeSound;
    // The queue by book key, in the order of adding; replacing a book's entry keeps its place.
    std::vector<std::pair<std::string, DownloadingStatus>> downloadingBooks;
    Structure::BookPtr currentDownloadingBook;
    Engine::Event<const Structure::BookPtr&> OnBookDownloaded;
    Engine::Event<const Structure::BookPtr&> onStartDownload;
    // Every shelf item and the book-detail popup listen at once.
    Engine::Event<const Structure::BookPtr&, float> onProgress;
    Engine::Event<> onUpdateButtons;

    void Awake() override;

private:
    // A link request whose book was paused or removed before it answered starts nothing.
    struct LinkRequest {
        Structure::BookPtr book;
        bool voided = false;
    };

    DownloadingStatus* Entry(const std::string& key);
    [[nodiscard]] const DownloadingStatus* Entry(const std::string& key) const;
    void Put(const Structure::BookPtr& book, DownloadingStatus status);
    void Remove(const std::string& key);
    void OnLink(const std::shared_ptr<LinkRequest>& request, const std::string& reply, bool success);
    void Begin(const Structure::BookPtr& book, const std::string& link);
    void End(const Structure::BookPtr& book, bool completed, bool cancelled);
    void QueueEvent(const Structure::BookPtr& book, const std::string& status);

    std::shared_ptr<LinkRequest> link_;
    // Books whose cancel this queue sent; any other cancel came from the pipeline itself.
    std::set<std::string> cancelsSent_;
    static inline Engine::Handle<BooksDownloadManager> instance;
};

} // namespace BookStore
