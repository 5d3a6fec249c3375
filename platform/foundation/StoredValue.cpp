// The value coding of the settings store: writing a value in its stored form and reading it back.
#include "platform/foundation/StoredValue.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace foundation {

namespace {

// Depth is 0 for the outermost value and grows by one per array or dictionary level; decode
// refuses any value deeper than this, so recursion on damaged or hostile bytes stays bounded.
constexpr int maximumNestingDepth = 200;

// Writes the low `bytes` bytes of `value`, least significant first, whatever the host's byte
// order: 0x0102 with 4 bytes gives 02 01 00 00.
void putUnsigned(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Declared ahead because encodeArray and encodeDictionary recurse into it for their elements.
void encodeValue(const PropertyListValue& value, std::string& out);

void encodeArray(const PropertyListValue::Array& array, std::string& out) {
    out.push_back('A');
    putUnsigned(out, array.size(), 4);
    for (const auto& element : array) encodeValue(element, out);
}

// Each key is a 4-byte length and its bytes with no tag, unlike a value; pairs go out in the order
// the dictionary iterates them.
void encodeDictionary(const PropertyListValue::Dictionary& dictionary, std::string& out) {
    out.push_back('M');
    putUnsigned(out, dictionary.size(), 4);
    for (const auto& [key, element] : dictionary) {
        putUnsigned(out, key.size(), 4);
        out += key;
        encodeValue(element, out);
    }
}

void encodeValue(const PropertyListValue& value, std::string& out) {
    switch (value.kind()) {
        case PropertyListValue::Kind::boolean: out.push_back(*value.boolValue() ? 'T' : 'F'); break;
        case PropertyListValue::Kind::integer:
            out.push_back('I');
            // The cast keeps the two's-complement bits and the decoder casts them back, so
            // negative numbers round-trip: -1 is stored as eight 0xff bytes.
            putUnsigned(out, static_cast<std::uint64_t>(*value.integerValue()), 8);
            break;
        case PropertyListValue::Kind::real:
            out.push_back('D');
            // bit_cast keeps every bit of the double, so negative zero and NaN payloads read back
            // unchanged.
            putUnsigned(out, std::bit_cast<std::uint64_t>(*value.realValue()), 8);
            break;
        case PropertyListValue::Kind::string: {
            const std::string text = *value.stringValue();
            out.push_back('S');
            putUnsigned(out, text.size(), 4);
            out += text;
            break;
        }
        case PropertyListValue::Kind::array: encodeArray(*value.arrayValue(), out); break;
        case PropertyListValue::Kind::dictionary: encodeDictionary(*value.dictionaryValue(), out); break;
    }
}

// Reads one value from a run of bytes, refusing anything short, unknown or nested too deep.
class Decoder {
public:
    // The decoder only points into the caller's bytes; texts returned by scalar() are views into
    // them and are valid only while those bytes live.
    Decoder(const unsigned char* data, std::size_t size) : next_(data), end_(data + size) {}

    std::optional<PropertyListValue> decodeWhole() {
        auto value = decode(0);
        // Bytes left over after one complete value make the whole input invalid.
        if (!value || next_ != end_) return std::nullopt;
        return value;
    }

    bool atEnd() const { return next_ == end_; }

    // An array's count of elements: none unless the next value is an array.
    std::optional<std::uint64_t> arrayCount() {
        // The tag is consumed only when it is 'A'; otherwise the cursor stays where it was.
        if (!take(1) || *next_ != 'A') return std::nullopt;
        ++next_;
        return unsignedValue(4);
    }

    // The next value when it is neither an array nor a dictionary.
    std::optional<StoredValue::Scalar> scalar() {
        if (!take(1)) return std::nullopt;
        const unsigned char tag = *next_++;
        switch (tag) {
            case 'F': return StoredValue::Scalar(false);
            case 'T': return StoredValue::Scalar(true);
            case 'I': {
                auto bits = unsignedValue(8);
                if (!bits) return std::nullopt;
                return StoredValue::Scalar(static_cast<std::int64_t>(*bits));
            }
            case 'D': {
                auto bits = unsignedValue(8);
                if (!bits) return std::nullopt;
                return StoredValue::Scalar(std::bit_cast<double>(*bits));
            }
            case 'S': {
                auto value = text();
                if (!value) return std::nullopt;
                return StoredValue::Scalar(*value);
            }
            // An unknown tag, including 'A' and 'M', is put back so the cursor is left on it;
            // decode handles 'A' and 'M' before it asks for a scalar.
            default: --next_; return std::nullopt;
        }
    }

private:
    // Every advance of next_ is checked here first, so next_ never passes end_ and the difference
    // is never negative.
    bool take(std::size_t bytes) { return static_cast<std::size_t>(end_ - next_) >= bytes; }

    std::optional<std::uint64_t> unsignedValue(int bytes) {
        if (!take(static_cast<std::size_t>(bytes))) return std::nullopt;
        std::uint64_t value = 0;
        // The stored form is little-endian, so on a little-endian host the bytes copy straight
        // into the low end of `value`, whose unused high bytes stay zero from its initialisation.
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&value, next_, static_cast<std::size_t>(bytes));
        } else {
            for (int i = 0; i < bytes; ++i) value |= static_cast<std::uint64_t>(next_[i]) << (8 * i);
        }
        next_ += bytes;
        return value;
    }

    std::optional<std::string_view> text() {
        auto length = unsignedValue(4);
        // A length larger than the bytes remaining fails here, so a damaged length never reads
        // past the end.
        if (!length || !take(*length)) return std::nullopt;
        std::string_view result(reinterpret_cast<const char*>(next_), *length);
        next_ += *length;
        return result;
    }

    std::optional<PropertyListValue> decode(int depth) {
        // The depth is checked before any byte is read, so a value nested 201 levels deep fails as
        // soon as the decoder reaches its innermost level.
        if (depth > maximumNestingDepth || !take(1)) return std::nullopt;
        if (*next_ == 'A') {
            ++next_;
            return array(depth);
        }
        if (*next_ == 'M') {
            ++next_;
            return dictionary(depth);
        }
        auto value = scalar();
        if (!value) return std::nullopt;
        // A text scalar is a view into the input, so it is copied into an owned string; the other
        // kinds pass through unchanged.
        return std::visit(
            [](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string_view>)
                    return PropertyListValue(std::string(v));
                else
                    return PropertyListValue(v);
            },
            *value);
    }

    std::optional<PropertyListValue> array(int depth) {
        auto count = unsignedValue(4);
        if (!count) return std::nullopt;
        PropertyListValue::Array array;
        // Every element takes a byte at least: a damaged count reserves no more than is there.
        array.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*count, static_cast<std::uint64_t>(end_ - next_))));
        for (std::uint64_t i = 0; i < *count; ++i) {
            auto element = decode(depth + 1);
            if (!element) return std::nullopt;
            array.push_back(std::move(*element));
        }
        return PropertyListValue(std::move(array));
    }

    std::optional<PropertyListValue> dictionary(int depth) {
        auto count = unsignedValue(4);
        if (!count) return std::nullopt;
        PropertyListValue::Dictionary dictionary;
        for (std::uint64_t i = 0; i < *count; ++i) {
            auto key = text();
            if (!key) return std::nullopt;
            auto element = decode(depth + 1);
            if (!element) return std::nullopt;
            // When a key appears twice, insert_or_assign makes the later pair's value win.
            dictionary.insert_or_assign(std::string(*key), std::move(*element));
        }
        return PropertyListValue(std::move(dictionary));
    }

    const unsigned char* next_;
    const unsigned char* end_;
};

}  // namespace

std::string StoredValue::encode(const PropertyListValue& value) {
    std::string out;
    encodeValue(value, out);
    return out;
}

std::optional<PropertyListValue> StoredValue::decode(const unsigned char* data, std::size_t size) {
    return Decoder(data, size).decodeWhole();
}

// Example: with out.size() == 2, the bytes 'A' 02 00 00 00 'T' 'I' followed by eight integer bytes
// fill out with true and that integer and return true. A nested array, a wrong count or trailing
// bytes return false; scalars read before the failure stay in out.
bool StoredValue::decodeScalars(const unsigned char* data, std::size_t size, std::span<Scalar> out) {
    Decoder decoder(data, size);
    const auto count = decoder.arrayCount();
    if (!count || *count != out.size()) return false;
    for (Scalar& value : out) {
        auto next = decoder.scalar();
        if (!next) return false;
        value = *next;
    }
    // A record with more bytes after its last scalar is refused, just as decodeWhole refuses it.
    return decoder.atEnd();
}

}  // namespace foundation
