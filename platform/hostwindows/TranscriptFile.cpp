/*
 * Stores each text as one escaped line and reads the end of the file back. line and text are
 * inverses: line escapes backslash, LF and CR and adds the line end, and text undoes those
 * escapes. append opens through PrivateFile and cuts the file back to its earlier size when a
 * write fails part way. lastTexts reads at most maximumRead bytes from the end with pread, drops a
 * partial first line and unescapes the last count lines.
 */
#include "platform/hostwindows/TranscriptFile.h"

#include "platform/foundation/FileDescriptor.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PrivateFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace host {

std::string TranscriptFile::line(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 1);
    for (char c : text) {
        // The backslash is escaped too; otherwise a text holding a backslash followed by n would
        // read back as a line feed.
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\\') out += "\\\\";
        else out += c;
    }
    out += '\n';
    return out;
}

std::string TranscriptFile::text(std::string_view line) {
    std::string out;
    out.reserve(line.size());
    for (std::size_t i = 0; i < line.size(); ++i) {
        // next is '\0' at the end, so a lone trailing backslash stays as it is; an unknown pair
        // such as "\t" is also kept as both bytes.
        const char next = i + 1 < line.size() ? line[i + 1] : '\0';
        if (line[i] == '\\' && (next == 'n' || next == 'r' || next == '\\')) {
            out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\\';
            ++i;
        } else {
            out += line[i];
        }
    }
    return out;
}

std::vector<std::string> TranscriptFile::lastTexts(std::size_t count) const {
    auto fail = [this](const std::string& what) {
        foundation::Log::warning("transcript: cannot read " + path_.string() + ": " + what);
        return std::vector<std::string>{};
    };
    // Opened once, not followed through a link, never waiting on a pipe: what is read is the
    // regular file that was checked.
    foundation::FileDescriptor file(::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    // A missing file gives no texts and no warning. Any other open failure is logged, including a
    // symbolic link, which O_NOFOLLOW refuses.
    if (!file) return errno == ENOENT ? std::vector<std::string>{} : fail(std::strerror(errno));
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) return fail(std::strerror(errno));
    // A directory, a pipe or a device gives no texts and a warning.
    if (!S_ISREG(status.st_mode)) return fail("not a regular file");
    const auto size = static_cast<std::size_t>(status.st_size);
    // Example: a 5 MiB file with maximumRead of 4 MiB (4 << 20) starts at 1 MiB and reads 4 MiB.
    const std::size_t start = size > maximumRead ? size - maximumRead : 0;
    std::string data(size - start, '\0');
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pread(file.get(), data.data() + done, data.size() - done, static_cast<off_t>(start + done));
        // EINTR is retried. A zero read means the file shrank after fstat, and the resize keeps
        // only the bytes that were read.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    data.resize(done);
    // A read that starts inside the file starts inside a line: that line is not whole.
    std::size_t from = 0;
    // If the window holds no line feed at all, from becomes the size and no line is returned,
    // since that one fragment is not whole.
    if (start > 0) from = data.find('\n') == std::string::npos ? data.size() : data.find('\n') + 1;
    std::vector<std::string_view> lines;
    for (std::size_t end = data.find('\n', from); end != std::string::npos; end = data.find('\n', from)) {
        lines.emplace_back(data.data() + from, end - from);
        from = end + 1;
    }
    // A last line without its line end is still returned.
    if (from < data.size()) lines.emplace_back(data.data() + from, data.size() - from);
    std::vector<std::string> texts;
    // Fewer lines than count returns them all; a count of 0 returns none.
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        texts.push_back(text(lines[i]));
    return texts;
}

bool TranscriptFile::append(const std::string& text) const {
    auto fail = [this](const std::string& what) {
        foundation::Log::warning("transcript: cannot " + what + " " + path_.string() + ": " + std::strerror(errno));
        return false;
    };
    std::string refusal;
    foundation::FileDescriptor file(foundation::PrivateFile::openForAppending(path_, refusal));
    if (!file) {
        foundation::Log::warning("transcript: " + refusal);
        return false;
    }
    struct stat before {};
    // The size before writing is what a failed write truncates back to.
    if (::fstat(file.get(), &before) != 0) return fail("read the size of");
    std::string data = line(text);
    std::size_t written = 0;
    while (written < data.size()) {
        ssize_t n = ::write(file.get(), data.data() + written, data.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // A write that returns zero is reported as ENOSPC. errno is set again after ftruncate,
            // which may change it, so the log shows the write's error.
            int writeError = n < 0 ? errno : ENOSPC;
            if (written > 0) (void)!::ftruncate(file.get(), before.st_size);
            errno = writeError;
            return fail("write to");
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace host
