#pragma once

#include "engine/CalculatorLine.h"
#include "engine/CalculatorStack.h"
#include "engine/MemoryCalculatorStack.h"
#include "platform/foundation/Lifetime.h"
#include "platform/foundation/UserDefaults.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace foundation {
class Timer;
}

namespace ostrelo {

// Keeps one calculator's calculation, memory register and date state in the store.
//
// Every operation's writes, and all the writes of a key (Commit), go to the store in one commit on
// the calculator's own connection. When the store does not take them (full, read-only, locked past
// `storeWait`), the calculation stays as typed in memory and is unsaved: the keeper says so once in
// the log, nothing is written line by line, and the whole calculation, memory and date state are
// written at the end of the next operation or key, and on a timer that backs off from 1 s to 4 s,
// until the store takes them. While unsaved, a key tries the store without waiting for it; the timer
// waits up to `storeWait`. A key is the latest word, so it writes over the store; a retry (the timer,
// an activation's reload, the last try when the calculator ends) does not: when another program
// stored a calculation, memory or date state after the last unsaved key, that one is taken up and
// the unsaved calculation is given up with its text in the log. A last try that fails logs the text
// too.
class CalculatorStoreKeeper {
public:
    // What is kept: the calculator's two stacks and date state, the calculation's text (for the
    // log), and the calculator's reload, which takes up what the store holds.
    struct Kept {
        CalculatorStack& calculation;
        MemoryCalculatorStack& memory;
        const bool& dateMode;
        const std::int64_t& dateDigits;
        std::function<std::string()> text;
        std::function<void()> reload;
    };

    // Opens the suite and takes its version and file; nothing of `kept` is read yet (the keeper is
    // made before the stacks are loaded, so that a change landing meanwhile shows at the next key).
    explicit CalculatorStoreKeeper(Kept kept);
    // Neither copied nor moved: the retry timer and the key's commits point at this object.
    CalculatorStoreKeeper(const CalculatorStoreKeeper&) = delete;
    CalculatorStoreKeeper& operator=(const CalculatorStoreKeeper&) = delete;

    // The longest a key waits for the store (a key of an unsaved calculation does not wait).
    static constexpr std::chrono::milliseconds storeWait{100};

    // Everything done to the calculation while one lives (one key) goes to the store in one
    // commit when the outermost ends; nested ones do nothing. At its start it tells whether
    // another program stored another calculation, memory or date state since the calculator last
    // read it (never while the calculation is unsaved: what was typed here is then written over
    // the store's).
    class Commit {
    public:
        explicit Commit(CalculatorStoreKeeper& keeper);
        ~Commit();
        Commit(const Commit&) = delete;
        Commit& operator=(const Commit&) = delete;

        bool storeChangedElsewhere() const { return changedElsewhere_; }

    private:
        CalculatorStoreKeeper& keeper_;
        std::weak_ptr<void> alive_;
        std::unique_ptr<foundation::UserDefaults::Batch> batch_;
        std::optional<std::int64_t> version_;
        bool changedElsewhere_ = false;
    };

    // Whether the store lacks something of the calculation, memory or date state in memory.
    bool unsaved() const;
    // What a retry came to when it ended the unsaved state: the calculation stored (on the timer
    // or at a reload), or another program's newer one taken up in its place on the timer (the
    // calculator holds that one now; a reload shows it anyway).
    enum class RetryOutcome { stored, tookUpNewer };
    // Told after such a retry (the screen shows, or publishes, what the calculator now holds).
    void observeRetries(std::function<void(RetryOutcome)> observer) { retryObserver_ = std::move(observer); }
    // How long the last commit waited for the store, as planned (at most `storeWait`; 0 for a key
    // of an unsaved calculation).
    std::chrono::milliseconds lastStoreWait() const { return lastStoreWait_; }
    // Whether the suite still holds what the calculator read at its creation: no key since, no
    // other program's commit, the same store file, nothing unsaved, no date mode stored.
    bool storeAsCreated() const;

    // Before a reload reads the store: an unsaved calculation is written first (false while the
    // store does not take it: the calculation in memory is then kept as it is); then the store's
    // file and version are taken as the reload reads them.
    bool readyToReload();
    // The date mode and its digits as `suite` holds them (absent, or of another kind: off, 0).
    struct StoredDateMode {
        bool mode;
        std::int64_t digits;
    };
    static StoredDateMode storedDateMode(const foundation::UserDefaults& suite);
    // Writes the date mode and its digits together (unchanged values are not written again; while
    // unsaved they go whole with the rest).
    void storeDateMode(bool mode, std::int64_t digits);
    // As the calculator ends (before its state goes): an unsaved calculation's last try, its text
    // in the log when that fails, and no retry after.
    void lastTry();

private:
    Kept kept_;
    std::shared_ptr<foundation::UserDefaults> suite_;
    std::optional<std::int64_t> seenVersion_;
    // The store's file the calculator has written to or read (UserDefaults::storeFile).
    std::uint64_t storeFile_;
    // No key and no reload since the calculator read the suite at its creation.
    bool asCreated_ = true;

    // The outermost Commit's end: the whole state written when unsaved, the commit, and the
    // unsaved state begun or ended by its outcome.
    void finishCommit(foundation::UserDefaults::Batch& batch, std::optional<std::int64_t> version);
    // Writes calculation, memory and date state whole (inside the current batch).
    bool writeWhole();
    // Whether the store's calculation, memory or date state is not the calculator's.
    bool storeHoldsAnotherCalculation() const;
    // When the store's file was removed or replaced since the calculator last used it, everything
    // goes to the new one whole at the end of the current commit. True when it had.
    bool followStoreFile();
    // Whether the store has moved to another file that holds no calculation (the one the
    // calculator used was removed).
    bool storeFileLost() const;
    // Marks all three parts out of step with the store (or back in step).
    void setOutOfStep(bool outOfStep);
    void markUnsaved(const std::string& reason);
    void armRetry();
    void retrySave();
    // The unsaved calculation written whole in a commit of its own, unless another program stored
    // a calculation after the last unsaved key: that one is then taken up (unsavedGivenUp).
    enum class SaveOutcome { stored, givenUp, failed };
    SaveOutcome saveUnsaved();
    void unsavedGivenUp();
    void endUnsavedEpisode();
    // The calculation, memory and date state in the store, and the store's version when it was read.
    struct StoredState {
        std::optional<std::int64_t> version;
        std::vector<CalculatorLine> lines;
        std::vector<CalculatorLine> memory;
        bool dateMode = false;
        std::int64_t dateDigits = 0;
    };
    StoredState storedState(std::optional<std::int64_t> version) const;
    // What the store held at the last unsaved key; another program stored since when the store's
    // version and content both differ from it.
    std::optional<StoredState> storeAtLastUnsavedKey_;
    bool storedElsewhereSinceLastUnsavedKey(std::optional<std::int64_t> version) const;
    std::function<void(RetryOutcome)> retryObserver_;
    int commitDepth_ = 0;
    bool dateModeOutOfStep_ = false;
    // An unsaved episode is under way (it was logged).
    bool unsavedEpisode_ = false;
    std::chrono::milliseconds lastStoreWait_{0};
    std::shared_ptr<foundation::Timer> retryTimer_;
    double retryDelay_ = 1.0;

    // Last: ends before anything of the keeper its retry timer could reach. The calculator's
    // state, which the timer reaches too, is gone only after lastTry has ended the timer.
    foundation::Lifetime lifetime_;
};

}  // namespace ostrelo
