#include "reader.h"

#include "menu.h"
#include "c_string.h"
#include "dos_text.h"
#include "names.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace {

bool is_white(int c)
{
    return (c >= 9 && c <= 13) || c == ' ';
}

// The first byte from p on that is not white space, or end.  A line may
// hold hundreds of megabytes of white space: it is tested 64 bytes a step,
// in a loop without a branch that the compiler makes vector code of.
const char* skip_white(const char* p, const char* end)
{
    for (; end - p >= 64; p += 64) {
        unsigned char black = 0;
        for (int i = 0; i < 64; ++i)
            black |= static_cast<unsigned char>(!is_white(static_cast<unsigned char>(p[i])));
        if (black)
            break;
    }
    while (p < end && is_white(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

// "bytes C0 AF are not UTF-8": the bytes from at that start no character,
// the lead and the continuations after it.
std::string not_utf8(const std::string& text, std::size_t at)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string bytes;
    std::size_t n = 0;
    do {
        auto c = static_cast<unsigned char>(text[at + n]);
        bytes += {' ', hex[c >> 4], hex[c & 15]};
        ++n;
    } while (n < 4 && at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80);
    return (n == 1 ? "byte" : "bytes") + bytes + (n == 1 ? " is" : " are") + " not UTF-8";
}

bool has_high_byte(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80)
            return true;
    return false;
}

// The reader's cursor over one outline.
class outline_reader {
public:
    outline_reader(menu_run& run, std::FILE* file)
        : run_(run), in_(file, dos_text::small_block), charset_(run.charset())
    {
    }

    void read();

private:
    bool read_start();
    std::size_t skip_line();
    bool take_text(const char* p, const char* end, std::size_t limit);
    void take_line();
    void store_as_cp437();
    void note_utf8_shape();
    bool next_line();
    pull_node* read_item();
    void link_item(pull_node* item);

    // Counts n bytes of the line as its columns, a character each, in the
    // charset the outline is read in; white space is a byte a character in
    // every one.  Every column a message names is counted here.
    void pass_columns(const char* bytes, std::size_t n) { columns_passed_ += characters_in({bytes, n}, charset_); }
    void pass_white(std::size_t n) { columns_passed_ += static_cast<long>(n); }

    menu_run& run_;
    dos_text::reader in_;
    input_charset charset_;
    pull_node* cur_top_ = nullptr;
    pull_node* cur_sub_ = nullptr;
    long line_number_ = 0;  // of the line last begun, the one in outline_buf_
    // The line just read: its trimmed text, kept only as far as the pool
    // could still take it, whether its first byte was white space, and
    // how many bytes of white space came before the text.
    std::string outline_buf_;
    bool line_too_long_ = false;
    bool line_indented_ = false;
    // The columns of the line passed so far, and the column its text
    // starts at (past the white space before it): 0 until that is known.
    long columns_passed_ = 0;
    long text_column_ = 0;
    // Read as code page 437: where the texts first held a UTF-8 character
    // of more than one byte, and whether any held bytes that are no UTF-8.
    long first_utf8_line_ = 0;
    long first_utf8_column_ = 0;
    bool texts_not_utf8_ = false;
};

// Passes over the rest of the current line, its line feed included;
// returns how many bytes came before the line feed.
std::size_t outline_reader::skip_line()
{
    std::size_t skipped = 0;
    while (in_.ensure(1)) {
        const char* p = in_.data();
        std::size_t n = in_.available();
        if (const void* lf = std::memchr(p, '\n', n)) {
            std::size_t before = static_cast<std::size_t>(static_cast<const char*>(lf) - p);
            in_.consume(before + 1);
            return skipped + before;
        }
        in_.consume(n);
        skipped += n;
    }
    return skipped;
}

// Adds the bytes from p to end, which hold no line feed and no NUL, to
// outline_buf_, the white space before the text skipped already: once the
// buffer holds all the pool could take, white space is dropped; false
// when text comes after that, so that the line cannot fit.
bool outline_reader::take_text(const char* p, const char* end, std::size_t limit)
{
    while (p < end) {
        if (outline_buf_.size() >= limit)
            return skip_white(p, end) == end;
        std::size_t n = std::min(static_cast<std::size_t>(end - p), limit - outline_buf_.size());
        outline_buf_.append(p, n);
        p += n;
    }
    return true;
}

// Reads the line that starts at the reader's cursor into outline_buf_:
// leading white space skipped, trailing white space cut, the text ended
// by a NUL.  Memory stays bounded: bytes past what the pool can hold are
// not kept, only whether any of them would have stayed after trimming.
void outline_reader::take_line()
{
    // A character of code page 437 takes at most 3 bytes of UTF-8.
    const std::size_t limit = run_.pool().free() * (charset_ == input_charset::utf8 ? 3 : 1);
    outline_buf_.clear();
    line_too_long_ = false;
    line_indented_ = is_white(static_cast<unsigned char>(*in_.data()));
    columns_passed_ = 0;
    text_column_ = 0;
    while (in_.ensure(1)) {
        const char* p = in_.data();
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', in_.available()));
        const char* stop = lf ? lf : p + in_.available();
        const char* nul = static_cast<const char*>(std::memchr(p, 0, static_cast<std::size_t>(stop - p)));
        const char* end = nul ? nul : stop;
        const char* text = p;
        // White space before the text, which may run over many blocks.
        if (!text_column_) {
            text = skip_white(p, end);
            pass_white(static_cast<std::size_t>(text - p));
            if (text != end || nul || lf)
                text_column_ = columns_passed_ + 1;
        }
        bool fits = take_text(text, end, limit);
        pass_columns(text, static_cast<std::size_t>(end - text));
        in_.consume(static_cast<std::size_t>(end - p));
        if (!fits) {
            line_too_long_ = true;
            skip_line();
            break;
        }
        if (nul) {
            in_.consume(1);
            std::size_t dropped = skip_line();
            run_.warn(warning::nul_byte,
                      "a NUL byte ends the text; " + std::to_string(dropped) +
                          (dropped == 1 ? " byte after it is dropped" : " bytes after it are dropped"),
                      line_number_, columns_passed_ + 1);
            break;
        }
        if (lf) {
            in_.consume(1);
            break;
        }
    }
    // A line of white space alone, cut short by the end of the input.
    if (!text_column_)
        text_column_ = columns_passed_ + 1;
    while (!outline_buf_.empty() && is_white(static_cast<unsigned char>(outline_buf_.back())))
        outline_buf_.pop_back();
    // A line too long for the pool may be cut inside a character; it fails
    // as too long, whatever its characters.
    if (line_too_long_)
        return;
    if (charset_ == input_charset::utf8)
        store_as_cp437();
    else if (!texts_not_utf8_ && has_high_byte(outline_buf_))
        note_utf8_shape();
}

// Turns the UTF-8 text in outline_buf_ into the code page 437 bytes the
// host shows.  The first character that cannot be stored is the line's
// error, and every such character becomes a '?', so that the phases after
// go on with the line.
void outline_reader::store_as_cp437()
{
    if (!has_high_byte(outline_buf_))
        return;
    std::size_t out = 0;
    bool said = false;
    for (std::size_t at = 0; at < outline_buf_.size();) {
        utf8_character c = decode_utf8(outline_buf_, at);
        std::optional<unsigned char> b = c.length ? cp437_byte(c.code) : std::nullopt;
        if (!b && !said) {
            said = true;
            // Each byte stored so far is one character of the line.
            long column = text_column_ + static_cast<long>(out);
            run_.error_at(c.length ? unicode_name(c.code) + " is not in code page 437" : not_utf8(outline_buf_, at),
                          line_number_, column);
        }
        outline_buf_[out++] = b ? static_cast<char>(*b) : '?';
        at += c.length ? c.length : 1;
    }
    outline_buf_.resize(out);
}

// Notes whether the text, read as code page 437, would read as UTF-8.
void outline_reader::note_utf8_shape()
{
    for (std::size_t at = 0; at < outline_buf_.size();) {
        utf8_character c = decode_utf8(outline_buf_, at);
        if (c.length == 0) {
            texts_not_utf8_ = true;
            return;
        }
        if (c.length > 1 && first_utf8_line_ == 0) {
            first_utf8_line_ = line_number_;
            first_utf8_column_ = text_column_ + characters_in(std::string_view(outline_buf_).substr(0, at), charset_);
        }
        at += c.length;
    }
}

// Reads what comes before the first line: a byte order mark of UTF-8
// makes the outline UTF-8, as compilers take it; one of UTF-16 makes it
// no outline at all.  false when the outline cannot be read.
bool outline_reader::read_start()
{
    if (in_.ensure(2) >= 2) {
        auto first = static_cast<unsigned char>(in_.data()[0]), second = static_cast<unsigned char>(in_.data()[1]);
        if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF)) {
            run_.give_up_at("the outline is saved as UTF-16; save it as UTF-8 or code page 437", 1, 1);
            return false;
        }
    }
    if (dos_text::skip_utf8_bom(in_))
        charset_ = input_charset::utf8;
    return true;
}

// Fetches the next line that is not a comment; false at the end of the
// input or on a read error, which loses the line it happened in.
bool outline_reader::next_line()
{
    for (;;) {
        if (!in_.ensure(1))
            return false;
        ++line_number_;
        if (*in_.data() == '#') {
            skip_line();
            continue;
        }
        take_line();
        return !in_.failed();
    }
}

pull_node* outline_reader::read_item()
{
    if (!next_line())
        return nullptr;
    pull_node* item = run_.tree().new_entry();
    if (!item) {
        run_.fail("Out of memory", line_number_, text_column_);
        return nullptr;
    }
    item->indented = line_indented_;
    item->line = line_number_;
    item->column = text_column_;
    item->text = line_too_long_ ? nullptr : run_.pool().pool_save(outline_buf_.c_str());
    if (!item->text) {
        run_.fail_pool_full("Too many strings", item->line, item->column);
        return nullptr;
    }
    // Read once, here: the checks count these bytes and barview draws them.
    item->shown = run_.tree().keep_outside_pool(shown_bytes(item->text));
    return item;
}

// Puts item into the tree by the first linking rule that holds.
void outline_reader::link_item(pull_node* item)
{
    if (!run_.tree().head()) {
        run_.tree().start_with(item);
        cur_top_ = item;
    } else if (!item->indented) {
        cur_top_->next = item;
        cur_top_ = item;
        cur_sub_ = nullptr;
    } else if (!cur_sub_) {
        cur_top_->children = cur_sub_ = item;
    } else {
        cur_sub_->next = item;
        cur_sub_ = item;
    }
}

void outline_reader::read()
{
    if (!read_start())
        return;
    while (pull_node* item = read_item()) {
        // Named before it is linked, so that a name that does not fit
        // leaves the tree exactly as it was.  An indented first item heads
        // the bar, and is named as a title.
        bool heads_bar = !run_.tree().head() || !item->indented;
        std::string name = heads_bar ? title_name(item->text) : item_name(cur_top_->text, item->text);
        item->name = run_.pool().pool_save(name.c_str());
        // The layout names a title's frame after the title; the bytes of
        // that name are set aside now, so that an outline too big for the
        // pool runs out at the line that outgrew it, and once.
        if (!item->name || (heads_bar && !run_.pool().set_aside(frame_name(item->name).size() + 1))) {
            run_.fail_pool_full("Out of memory", item->line, item->column);
            return;
        }
        link_item(item);
    }
    if (in_.failed())
        run_.fail(("Couldn't read " + terminal_safe(run_.outline_name()) + ", sorry.").c_str());
    // Code page 437 text seldom reads as UTF-8 throughout: an outline whose
    // texts all do was most likely saved as UTF-8.
    if (first_utf8_line_ && !texts_not_utf8_)
        run_.warn(warning::utf8_outline,
                  "the outline looks like UTF-8, but is read as code page 437, so the host shows other "
                  "characters here; read it with --input-charset=utf-8",
                  first_utf8_line_, first_utf8_column_);
}

}  // namespace

long characters_in(std::string_view bytes, input_charset charset)
{
    if (charset == input_charset::cp437)
        return static_cast<long>(bytes.size());
    long characters = 0;
    for (char c : bytes)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return characters;
}

void read_outline(menu_run& run, std::FILE* outline_file)
{
    outline_reader(run, outline_file).read();
}
