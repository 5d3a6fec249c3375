#include "engine/CalculatorStoreKeeper.h"

#include "engine/SharedSettings.h"
#include "engine/StackLineRecord.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Timer.h"

#include <algorithm>
#include <utility>

namespace ostrelo {

CalculatorStoreKeeper::StoredDateMode CalculatorStoreKeeper::storedDateMode(const foundation::UserDefaults& suite) {
    const auto mode = suite.object(SharedSettings::dateCalculator);
    const auto digits = suite.object(SharedSettings::dateDigits);
    return {mode && mode->boolValue().value_or(false), digits ? digits->integerValue().value_or(0) : 0};
}

CalculatorStoreKeeper::CalculatorStoreKeeper(Kept kept)
    : kept_(std::move(kept)),
      suite_(SharedSettings::open()),
      seenVersion_(suite_->dataVersion()),
      storeFile_(suite_->storeFile()) {}

void CalculatorStoreKeeper::lastTry() {
    if (unsaved() && saveUnsaved() == SaveOutcome::failed)
        foundation::Log::warning("calculator: the calculation could not be stored: " + kept_.text());
    if (retryTimer_) retryTimer_->invalidate();
}

bool CalculatorStoreKeeper::storeAsCreated() const {
    if (!asCreated_ || !seenVersion_ || unsaved() || suite_->storeFile() != storeFile_ ||
        suite_->dataVersion() != seenVersion_)
        return false;
    // The date mode is first read by a reload; out of it, a reload would leave all as it is.
    const StoredDateMode stored = storedDateMode(*suite_);
    return !kept_.dateMode && !stored.mode && stored.digits == 0 && kept_.dateDigits == 0;
}

bool CalculatorStoreKeeper::readyToReload() {
    asCreated_ = false;
    if (unsaved() || storeFileLost()) {
        const SaveOutcome outcome = saveUnsaved();
        if (outcome == SaveOutcome::failed) return false;
        if (outcome == SaveOutcome::stored && retryObserver_) retryObserver_(RetryOutcome::stored);
    }
    // A store replaced by one that holds a calculation is read as it is.
    storeFile_ = suite_->storeFile();
    // Taken before the reads: a change that lands meanwhile shows at the next key.
    seenVersion_ = suite_->dataVersion();
    return true;
}

void CalculatorStoreKeeper::storeDateMode(bool mode, std::int64_t digits) {
    using foundation::PropertyListValue;
    if (unsaved()) return;  // written whole with the rest
    auto suite = SharedSettings::open();
    const PropertyListValue storedMode(mode);
    const PropertyListValue storedDigits(digits);
    if (suite->object(SharedSettings::dateCalculator) == storedMode &&
        suite->object(SharedSettings::dateDigits) == storedDigits)
        return;
    const bool stored = suite->performTransaction([&](foundation::UserDefaults::Transaction& t) {
        return t.set(SharedSettings::dateCalculator, storedMode) && t.set(SharedSettings::dateDigits, storedDigits);
    });
    if (!stored) dateModeOutOfStep_ = true;
}

// ---------------------------------------------------------------------------------------
// A key's commit

CalculatorStoreKeeper::Commit::Commit(CalculatorStoreKeeper& keeper) : keeper_(keeper), alive_(keeper.lifetime_.weak()) {
    keeper_.asCreated_ = false;
    if (keeper_.commitDepth_++ > 0 || foundation::UserDefaults::Batch::active()) return;
    // Once a commit has not taken the store, a key tries it without waiting: a store another program
    // holds would hold up every key while the calculation is typed on; the retry waits for it.
    batch_ = std::make_unique<foundation::UserDefaults::Batch>(
        *keeper_.suite_, keeper_.unsavedEpisode_ ? std::chrono::milliseconds(0) : storeWait);
    keeper_.followStoreFile();
    version_ = keeper_.suite_->dataVersion();
    if (keeper_.unsaved() || version_ == keeper_.seenVersion_) return;
    // Another connection committed: it matters when the calculation, memory or date state it left
    // differs from this calculator's (rates, settings and this program's other writes do not).
    changedElsewhere_ = keeper_.storeHoldsAnotherCalculation();
    if (!changedElsewhere_) keeper_.seenVersion_ = version_;
}

CalculatorStoreKeeper::Commit::~Commit() {
    if (alive_.expired()) {
        // The screen, and its calculator, went during the key: its writes still go in.
        if (batch_ && !batch_->commit())
            foundation::Log::warning("calculator: the last key of a closed calculator did not reach the store (" +
                                     batch_->failure() + ")");
        return;
    }
    keeper_.commitDepth_ = std::max(0, keeper_.commitDepth_ - 1);
    if (!batch_) return;
    keeper_.finishCommit(*batch_, version_);
    // What the store holds under this unsaved key (read again only when its version moved): a later
    // change of it is another program's, made after this key.
    if (keeper_.unsaved() &&
        !(keeper_.storeAtLastUnsavedKey_ && keeper_.storeAtLastUnsavedKey_->version == version_))
        keeper_.storeAtLastUnsavedKey_ = keeper_.storedState(version_);
}

bool CalculatorStoreKeeper::unsaved() const {
    return kept_.calculation.outOfStep || kept_.memory.outOfStep || dateModeOutOfStep_;
}

void CalculatorStoreKeeper::setOutOfStep(bool outOfStep) {
    kept_.calculation.outOfStep = kept_.memory.outOfStep = dateModeOutOfStep_ = outOfStep;
}

void CalculatorStoreKeeper::finishCommit(foundation::UserDefaults::Batch& batch, std::optional<std::int64_t> version) {
    const bool whole = unsaved();
    if (whole) writeWhole();
    const bool stored = batch.commit();
    lastStoreWait_ = batch.waited();
    if (!stored) return markUnsaved(batch.failure());
    if (!whole) return;
    setOutOfStep(false);
    kept_.calculation.userDefaultsCount = kept_.calculation.lineCount();
    kept_.memory.userDefaultsCount = static_cast<std::int64_t>(kept_.memory.items.size());
    // What others wrote before this commit is overwritten: the store now holds what is shown.
    seenVersion_ = version;
    if (unsavedEpisode_) foundation::Log::info("calculator: the store takes writes again; the calculation is saved");
    endUnsavedEpisode();
}

bool CalculatorStoreKeeper::writeWhole() {
    return suite_->performTransaction([this](foundation::UserDefaults::Transaction& t) {
        return kept_.calculation.storeWhole(t) && kept_.memory.storeWhole(t) &&
               t.set(SharedSettings::dateCalculator, kept_.dateMode) &&
               t.set(SharedSettings::dateDigits, kept_.dateDigits);
    });
}

bool CalculatorStoreKeeper::storeHoldsAnotherCalculation() const {
    const foundation::UserDefaults& suite = *suite_;
    auto differs = [&suite](const SharedSettings::LineKeys& keys, const std::vector<CalculatorLine>& items) {
        const std::int64_t count = StackLineRecord::storedCount(suite.object(keys.count));
        return count != static_cast<std::int64_t>(items.size()) ||
               StackLineRecord::loadLines(suite, keys, count) != items;
    };
    const StoredDateMode stored = storedDateMode(suite);
    return differs(SharedSettings::calculationLines, kept_.calculation.items) ||
           differs(SharedSettings::memoryLines, kept_.memory.items) || stored.mode != kept_.dateMode ||
           stored.digits != kept_.dateDigits;
}

// ---------------------------------------------------------------------------------------
// The store's file

bool CalculatorStoreKeeper::storeFileLost() const {
    return suite_->storeFile() != storeFile_ && !suite_->object(SharedSettings::calculationLines.count);
}

bool CalculatorStoreKeeper::followStoreFile() {
    const std::uint64_t file = suite_->storeFile();
    if (file == storeFile_) return false;
    storeFile_ = file;
    // What the old file held says nothing of what another program stored in the new one.
    storeAtLastUnsavedKey_.reset();
    setOutOfStep(true);
    foundation::Log::info("calculator: the store's file was removed or replaced; the calculation, memory and date "
                          "state go to the new one whole");
    return true;
}

// ---------------------------------------------------------------------------------------
// Unsaved episodes and their retries

void CalculatorStoreKeeper::markUnsaved(const std::string& reason) {
    // Nothing of this commit is in the store: each part is written whole once it can be.
    setOutOfStep(true);
    if (!unsavedEpisode_)
        foundation::Log::warning("calculator: the store does not take writes (" + reason +
                                 "); the calculation is kept as typed and saved once the store takes it");
    unsavedEpisode_ = true;
    armRetry();
}

void CalculatorStoreKeeper::endUnsavedEpisode() {
    retryDelay_ = 1.0;
    if (retryTimer_) retryTimer_->invalidate();
    unsavedEpisode_ = false;
    storeAtLastUnsavedKey_.reset();
}

void CalculatorStoreKeeper::armRetry() {
    if (retryTimer_ && retryTimer_->isValid()) return;
    retryTimer_ = foundation::Timer::scheduledTimer(
        retryDelay_, false, [this](foundation::Timer&) { retrySave(); }, lifetime_.weak());
}

void CalculatorStoreKeeper::retrySave() {
    retryTimer_.reset();
    if (!unsaved()) return;
    retryDelay_ = std::min(retryDelay_ * 2, 4.0);
    const SaveOutcome outcome = saveUnsaved();
    if (outcome == SaveOutcome::failed) return armRetry();
    if (outcome == SaveOutcome::givenUp) kept_.reload();
    if (retryObserver_)
        retryObserver_(outcome == SaveOutcome::stored ? RetryOutcome::stored : RetryOutcome::tookUpNewer);
}

CalculatorStoreKeeper::SaveOutcome CalculatorStoreKeeper::saveUnsaved() {
    // Inside a key's commit the key writes it.
    if (commitDepth_ > 0 || foundation::UserDefaults::Batch::active()) return SaveOutcome::failed;
    foundation::UserDefaults::Batch batch(*suite_, storeWait);
    const bool newFile = followStoreFile();
    const std::optional<std::int64_t> version = suite_->dataVersion();
    if (!newFile && storedElsewhereSinceLastUnsavedKey(version)) {
        batch.commit();
        unsavedGivenUp();
        return SaveOutcome::givenUp;
    }
    finishCommit(batch, version);
    return unsaved() ? SaveOutcome::failed : SaveOutcome::stored;
}

void CalculatorStoreKeeper::unsavedGivenUp() {
    foundation::Log::warning("calculator: another program stored a newer calculation; this one was not stored: " +
                             kept_.text());
    setOutOfStep(false);
    endUnsavedEpisode();
}

// ---------------------------------------------------------------------------------------
// What the store held at the last unsaved key

CalculatorStoreKeeper::StoredState CalculatorStoreKeeper::storedState(std::optional<std::int64_t> version) const {
    const foundation::UserDefaults& suite = *suite_;
    auto lines = [&suite](const SharedSettings::LineKeys& keys) {
        return StackLineRecord::loadLines(suite, keys, StackLineRecord::storedCount(suite.object(keys.count)));
    };
    const StoredDateMode date = storedDateMode(suite);
    return {version, lines(SharedSettings::calculationLines), lines(SharedSettings::memoryLines), date.mode,
            date.digits};
}

bool CalculatorStoreKeeper::storedElsewhereSinceLastUnsavedKey(std::optional<std::int64_t> version) const {
    if (!storeAtLastUnsavedKey_ || version == storeAtLastUnsavedKey_->version) return false;
    const StoredState now = storedState(version);
    const StoredState& then = *storeAtLastUnsavedKey_;
    return now.lines != then.lines || now.memory != then.memory || now.dateMode != then.dateMode ||
           now.dateDigits != then.dateDigits;
}

}  // namespace ostrelo
