#include "platform/render/LongTextMeasure.h"

#include "platform/foundation/Characters.h"
#include "platform/render/LayoutKey.h"

#include <algorithm>
#include <cstdint>

namespace render {

namespace {

bool isAscii(char c) { return static_cast<unsigned char>(c) < 0x80; }
bool isContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Bytes looked at on each side of a cut, and how far past the aimed length a cut is sought.
constexpr std::size_t contextBytes = 16;
constexpr std::size_t searchBytes = 64;
// The bytes before a place that tell whether the text asks for a cut there, and the share of
// places that do (one in 2^cutBits).
constexpr std::size_t cutSignBytes = 8;
constexpr unsigned cutBits = 5;

// One font throughout, nothing raised or underlined.
bool oneFont(const uikit::AttributedString& text) {
    const auto& runs = text.runs();
    if (runs.empty()) return false;
    for (const auto& run : runs) {
        if (run.attributes.font != runs.front().attributes.font || run.attributes.baselineOffset != 0 ||
            run.attributes.underlineStyle.value_or(0) != 0)
            return false;
    }
    return true;
}

// One line read left to right: no control character (a line break or a tab), no line or
// paragraph separator, nothing of a right-to-left script (which would reorder the pieces).
bool plainLine(const std::string& plain) {
    for (std::size_t i = 0; i < plain.size();) {
        char32_t c = 0;
        const std::size_t length = foundation::Characters::decodeUtf8(plain, i, c);
        if (length == 0 || c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029 || (c >= 0x0590 && c <= 0x08FF) ||
            (c >= 0xFB1D && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
            (c >= 0x1E800 && c <= 0x1EFFF) || (c >= 0x200E && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
            (c >= 0x2066 && c <= 0x2069))
            return false;
        i += length;
    }
    return true;
}

// Whether the bytes just before `cut` ask for a cut there: the same bytes ask wherever they are,
// so a text that repeats itself, or that gained or lost text before a place (a group opened at
// its start), is cut alike there, and its pieces are found among those measured.
bool asksForCut(const std::string& plain, std::size_t cut) {
    std::uint32_t hash = 2166136261u;
    for (std::size_t i = cut - cutSignBytes; i < cut; ++i)
        hash = (hash ^ static_cast<unsigned char>(plain[i])) * 16777619u;
    return (hash * 2654435761u) >> (32 - cutBits) == 0;
}

}  // namespace

// Whether the characters on either side of the cut are laid out as they are apart; the answer
// for the same characters around a cut is kept (mostly a no: such places are tried at every
// measure of a text, until a cut is found).
bool LongTextMeasure::shapesApart(const uikit::AttributedString& text, const std::string& plain, std::size_t cut) {
    std::size_t from = cut - std::min(cut, contextBytes);
    while (from < cut && isContinuation(plain[from])) ++from;
    std::size_t to = std::min(plain.size(), cut + contextBytes);
    while (to > cut && to < plain.size() && isContinuation(plain[to])) --to;
    std::string key = LayoutKey::of(TextLayout::slice(text, from, to));
    key += static_cast<char>(cut - from);
    if (const auto known = cuts_.find(key); known != cuts_.end()) return known->second;
    const long left = TextLayout(TextLayout::slice(text, from, cut)).units().width;
    const long right = TextLayout(TextLayout::slice(text, cut, to)).units().width;
    const bool apart = TextLayout(TextLayout::slice(text, from, to)).units().width == left + right;
    if (cuts_.size() >= cutsKept) cuts_.clear();
    cuts_.emplace(std::move(key), apart);
    return apart;
}

std::optional<std::pair<std::size_t, LongTextMeasure::Piece>> LongTextMeasure::piece(
    const uikit::AttributedString& text, const std::string& plain, std::size_t from) {
    auto measure = [&](std::size_t to) {
        const TextLayout layout(TextLayout::slice(text, from, to));
        return Piece{layout.units(), layout.ink(), layout.scale()};
    };
    if (plain.size() - from < pieceBytes + searchBytes + contextBytes) return std::pair{plain.size(), measure(plain.size())};
    // The places the text asks for a cut at come first, then the others, in order.
    for (const bool asked : {true, false}) {
        for (std::size_t cut = from + pieceBytes; cut < from + pieceBytes + searchBytes; ++cut) {
            if (!isAscii(plain[cut - 1]) || !isAscii(plain[cut]) || (plain[cut - 1] == '\r' && plain[cut] == '\n') ||
                asksForCut(plain, cut) != asked)
                continue;
            std::string key = LayoutKey::of(TextLayout::slice(text, from, cut));
            key.append(plain, cut, contextBytes);
            if (auto known = pieces_.find(key); known != pieces_.end()) return std::pair{cut, known->second};
            if (!shapesApart(text, plain, cut)) continue;
            if (pieces_.size() >= piecesKept) pieces_.clear();
            return std::pair{cut, pieces_.emplace(std::move(key), measure(cut)).first->second};
        }
    }
    return std::nullopt;
}

std::optional<uikit::Size> LongTextMeasure::size(const uikit::AttributedString& text) {
    const Pieces* found = pieces(text);
    if (found == nullptr) return std::nullopt;
    return TextLayout::lineOf(found->pieces).points(found->scale);
}

bool LongTextMeasure::isLong(const uikit::AttributedString& text) {
    std::size_t bytes = 0;
    for (const auto& run : text.runs()) bytes += run.text.size();
    return bytes >= longTextBytes;
}

const LongTextMeasure::Pieces* LongTextMeasure::pieces(const uikit::AttributedString& text) {
    if (!isLong(text)) return nullptr;
    for (const auto& [known, kept] : texts_)
        if (known == text) return &kept;
    if (!oneFont(text)) return nullptr;
    const std::string plain = text.string();
    if (!plainLine(plain)) return nullptr;
    Pieces all;
    double scale = 0;
    for (std::size_t from = 0; from < plain.size();) {
        const auto found = piece(text, plain, from);
        if (!found || (scale != 0 && found->second.scale != scale)) return nullptr;
        const Piece& p = found->second;
        all.pieces.push_back({from, found->first, p.units, p.ink});
        scale = p.scale;
        from = found->first;
    }
    all.scale = scale;
    if (texts_.size() >= textsKept) texts_.erase(texts_.begin());
    texts_.emplace_back(text, std::move(all));
    return &texts_.back().second;
}

}  // namespace render
