/*
 * Reads the command line, picks the mode to run, and hands a DriveRunner the script and a separate
 * stream for state lines. Bad options and an unreadable script file end the program before
 * standard output is redirected and the runner is made. After that the runner's result is the exit
 * code.
 */
#include "AppMode.h"
#include "BookMode.h"
#include "DriveCommandLine.h"
#include "DriveRunner.h"

#include <cerrno>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <unistd.h>

namespace {

// Writes straight to a file descriptor. State lines go through one kept apart from descriptor 1, which is pointed
// at standard error, so that no library can put a stray line among them.
class DescriptorBuffer final : public std::streambuf {
public:
    explicit DescriptorBuffer(int descriptor) : descriptor_(descriptor) {}

protected:
    // write() may take only part of the bytes, so the loop goes on from where it stopped. A count
    // short of the full one tells the stream that the output failed.
    std::streamsize xsputn(const char* text, std::streamsize count) override {
        std::streamsize written = 0;
        while (written < count) {
            const ssize_t step = ::write(descriptor_, text + written, static_cast<std::size_t>(count - written));
            // A signal came before any byte was written; nothing is lost by trying again.
            if (step < 0 && errno == EINTR) continue;
            if (step <= 0) break;
            written += step;
        }
        return written;
    }
    // The buffer has no put area, so single characters arrive here and go out at once. Called with
    // eof there is nothing to write, and not_eof reports success.
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
    }

private:
    // Borrowed: main closes it.
    int descriptor_;
};

std::optional<DriveRunner::Mode> ModeFor(const DriveOptions& options) {
    if (options.book) return BookMode::Make(*options.book, options.locale);
    if (options.app) return AppMode::Make();
    std::cerr << "drive: give --book DIR or --app\n";
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    const auto parsed = DriveCommandLine::Parse(argc, argv, std::cerr);
    if (const int* exit = std::get_if<int>(&parsed)) return *exit;
    const auto& options = std::get<DriveOptions>(parsed);
    const auto mode = ModeFor(options);
    if (!mode) return DriveRunner::EXIT_BAD_USAGE;

    std::ifstream file;
    if (options.script) {
        file.open(*options.script);
        if (!file) {
            std::cerr << "drive: cannot read " << options.script->string() << '\n';
            return DriveRunner::EXIT_BAD_USAGE;
        }
    }
    // Text still held by std::cout must leave before descriptor 1 changes, or it would end up on
    // standard error.
    std::cout.flush();
    // The copy has to be taken before dup2, which closes the old descriptor 1.
    const int stateDescriptor = ::dup(STDOUT_FILENO);
    if (stateDescriptor < 0 || ::dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::cerr << "drive: cannot set standard output apart\n";
        return DriveRunner::EXIT_LINE_FAILED;
    }
    DescriptorBuffer stateBuffer(stateDescriptor);
    std::ostream state(&stateBuffer);

    DriveRunner runner(options.settings);
    const int exit = runner.Run(*mode, options.script ? file : std::cin, state, std::cerr);
    ::close(stateDescriptor);
    return exit;
}
