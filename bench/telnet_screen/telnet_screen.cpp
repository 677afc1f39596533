// Feeds one seeded VT100 stream to the Telnet window's terminal (negotiator, decoder and screen)
// and to libvterm's screen, in 1024-byte blocks (the window's smallest reads), and prints the median rate of
// each over RUNS runs. Built and run by telnet_screen.sh.
//
//   telnet_screen [SIZE_MIB [RUNS [SEED]]]      (defaults 50, 5, 1)
//   telnet_screen --compare FILE...            each captured stream's final screen in both,
//                                              the rows whose text or attributes differ
//   telnet_screen --libvterm FILE              libvterm's final screen, a row a line (the
//                                              expected screens of tests/telnet/data)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <vterm.h>

#include "TelnetTerminal.h"

namespace {

constexpr int BLOCK = 1024;
constexpr int ROWS = 24;
constexpr int COLS = 80;

// What a shell session and a full-screen program send: lines of text, some wrapping, with
// attributes, cursor addressing, erases, tabs, scroll regions. Only sequences both terminals know,
// in 7-bit ASCII.
class Stream {
public:
    explicit Stream(unsigned seed) : m_random(seed) {}

    std::string make(size_t size)
    {
        std::string out;
        out.reserve(size + 256);
        while (out.size() < size)
            piece(out);
        out.resize(size);
        return out;
    }

private:
    unsigned below(unsigned n) { return unsigned(m_random() % n); }
    std::string number(unsigned n) { return std::to_string(n); }

    void words(std::string &out, unsigned length)
    {
        for (unsigned i = 0; i < length; ++i)
            out += below(6) == 0 ? ' ' : char('!' + below(94));
    }

    void piece(std::string &out)
    {
        const unsigned kind = below(100);
        if (kind < 70) {
            words(out, below(100));
            out += "\r\n";
        } else if (kind < 80) {
            static const char *SGR[] = {"\x1b[m", "\x1b[0m", "\x1b[1m", "\x1b[4m", "\x1b[5m", "\x1b[7m", "\x1b[1;7m", "\x1b[0;4m"};
            out += SGR[below(8)];
            words(out, 1 + below(20));
            out += "\x1b[m";
        } else if (kind < 87) {
            out += "\x1b[" + number(1 + below(ROWS)) + ";" + number(1 + below(COLS)) + "H";
            words(out, below(40));
        } else if (kind < 91) {
            static const char *ERASE[] = {"\x1b[K", "\x1b[0K", "\x1b[1K", "\x1b[2K"};
            out += ERASE[below(4)];
        } else if (kind < 96) {
            out += "\x1b[" + number(1 + below(5)) + "ABCD"[below(4)];
        } else if (kind < 98) {
            out += below(2) ? "\t" : "\b";
        } else if (kind < 99) {
            const unsigned top = 1 + below(ROWS / 2);
            out += "\x1b[" + number(top) + ";" + number(top + 2 + below(ROWS / 2 - 1)) + "r";
        } else {
            out += below(4) ? "\x1b[r" : "\x1b[H\x1b[2J";
        }
    }

    std::mt19937 m_random;
};

// MB/s (10^6 bytes a second) of one run of `feed` over the stream, block by block.
double rate(const std::string &stream, const std::function<void(const char *, size_t)> &feed)
{
    const auto start = std::chrono::steady_clock::now();
    for (size_t at = 0; at < stream.size(); at += BLOCK)
        feed(stream.data() + at, std::min<size_t>(BLOCK, stream.size() - at));
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    return double(stream.size()) / seconds.count() / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ours(const std::string &stream)
{
    TelnetTerminal terminal;
    return rate(stream, [&](const char *bytes, size_t size) { terminal.receive(bytes, qsizetype(size)); });
}

double libvterm(const std::string &stream)
{
    VTerm *vt = vterm_new(ROWS, COLS);
    VTermScreen *screen = vterm_obtain_screen(vt);
    vterm_screen_reset(screen, 1);
    const double result = rate(stream, [&](const char *bytes, size_t size) { vterm_input_write(vt, bytes, size); });
    vterm_free(vt);
    return result;
}

// One row as "text|attributes", the attributes a letter per cell: b bold, r reverse, u underline,
// R bold and reverse, '.' none of them (blink is left out: libvterm keeps it, the window draws none).
char attributeLetter(bool bold, bool reverse, bool underline)
{
    if (underline)
        return 'u';
    return bold ? (reverse ? 'R' : 'b') : (reverse ? 'r' : '.');
}

std::string ourRow(const TelnetTerminal &terminal, int row)
{
    std::string text, attributes;
    for (int col = 1; col <= COLS; ++col) {
        const TerminalScreen::Cell &cell = terminal.screen().cell(row, col);
        text += cell.ch;
        attributes += attributeLetter(cell.attributes.bold, cell.attributes.reverse, cell.attributes.underline);
    }
    return text + "|" + attributes;
}

std::string vtermRow(VTermScreen *screen, int row)
{
    std::string text, attributes;
    for (int col = 0; col < COLS; ++col) {
        VTermScreenCell cell;
        vterm_screen_get_cell(screen, VTermPos {row - 1, col}, &cell);
        const uint32_t c = cell.chars[0];
        text += c == 0 ? ' ' : (c < 256 ? char(c) : '?');
        attributes += attributeLetter(cell.attrs.bold, cell.attrs.reverse, cell.attrs.underline);
    }
    return text + "|" + attributes;
}

std::string readFile(const char *path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

VTerm *libvtermAfter(const std::string &stream)
{
    VTerm *vt = vterm_new(ROWS, COLS);
    vterm_set_utf8(vt, 0);
    vterm_screen_reset(vterm_obtain_screen(vt), 1);
    vterm_input_write(vt, stream.data(), stream.size());
    return vt;
}

int printLibvterm(const char *path)
{
    VTerm *vt = libvtermAfter(readFile(path));
    for (int row = 1; row <= ROWS; ++row)
        std::printf("%s\n", vtermRow(vterm_obtain_screen(vt), row).c_str());
    vterm_free(vt);
    return 0;
}

// The final screens of one captured stream; how many rows differ.
int compare(const char *path)
{
    const std::string stream = readFile(path);
    TelnetTerminal terminal;
    for (size_t at = 0; at < stream.size(); at += BLOCK)
        terminal.receive(stream.data() + at, qsizetype(std::min<size_t>(BLOCK, stream.size() - at)));
    VTerm *vt = libvtermAfter(stream);
    VTermScreen *screen = vterm_obtain_screen(vt);
    int differ = 0;
    for (int row = 1; row <= ROWS; ++row) {
        const std::string a = ourRow(terminal, row), b = vtermRow(screen, row);
        if (a == b)
            continue;
        ++differ;
        std::printf("  row %2d window   %s\n         libvterm %s\n", row, a.c_str(), b.c_str());
    }
    VTermPos cursor;
    vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
    std::printf("%s: %zu bytes, %d of %d rows differ; cursor window %d,%d libvterm %d,%d\n", path, stream.size(), differ,
                ROWS, terminal.screen().cursorRow(), terminal.screen().cursorCol(), cursor.row + 1, cursor.col + 1);
    vterm_free(vt);
    return differ;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--compare") == 0) {
        int differ = 0;
        for (int i = 2; i < argc; ++i)
            differ += compare(argv[i]);
        return differ == 0 ? 0 : 1;
    }
    if (argc == 3 && std::strcmp(argv[1], "--libvterm") == 0)
        return printLibvterm(argv[2]);
    const size_t sizeMib = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const unsigned seed = argc > 3 ? unsigned(std::strtoul(argv[3], nullptr, 10)) : 1;
    if (sizeMib == 0 || runs <= 0) {
        std::fprintf(stderr, "usage: telnet_screen [SIZE_MIB [RUNS [SEED]]]\n");
        return 2;
    }
    const std::string stream = Stream(seed).make(sizeMib << 20);
    std::vector<double> ourRates, vtermRates;
    for (int run = 0; run < runs; ++run) {
        ourRates.push_back(ours(stream));
        vtermRates.push_back(libvterm(stream));
    }
    const double a = median(ourRates), b = median(vtermRates);
    std::printf("VT100 stream: %zu MiB, seed %u, %d-byte blocks, median of %d runs\n", sizeMib, seed, BLOCK, runs);
    std::printf("  this terminal  %8.1f MB/s\n", a);
    std::printf("  libvterm       %8.1f MB/s\n", b);
    std::printf("  ratio          %8.2f\n", a / b);
    return 0;
}
