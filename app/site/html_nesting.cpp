#include "html_nesting.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace tideglass {

namespace {

using Name = std::string_view;

bool isOneOf(Name name, std::initializer_list<Name> names)
{
    return std::ranges::find(names, name) != names.end();
}

bool isVoid(Name name)
{
    return isOneOf(name, {"area", "base", "basefont", "bgsound", "br", "col", "embed", "frame", "hr", "image", "img",
                          "input", "keygen", "link", "meta", "param", "source", "track", "wbr"});
}

// Elements whose content is text up to their own end tag.
bool isRawText(Name name)
{
    return isOneOf(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"});
}

// The parser merges these into the ones it made itself; they never nest.
bool isDocumentFrame(Name name)
{
    return isOneOf(name, {"html", "head", "body"});
}

bool isHeading(Name name)
{
    return isOneOf(name, {"h1", "h2", "h3", "h4", "h5", "h6"});
}

bool isTablePart(Name name)
{
    return isOneOf(name, {"table", "caption", "tbody", "thead", "tfoot", "tr", "td", "th"});
}

bool isForeignRoot(Name name)
{
    return name == "svg" || name == "math";
}

// Start tags that end an open paragraph.
bool closesParagraph(Name name)
{
    return isHeading(name) ||
           isOneOf(name, {"address",   "article", "aside",    "blockquote", "center", "details", "dialog", "dir",
                          "div",       "dl",      "fieldset", "figcaption", "figure", "footer",  "form",   "header",
                          "hgroup",    "hr",      "listing",  "main",       "menu",   "nav",     "ol",     "p",
                          "plaintext", "pre",     "section",  "summary",    "table",  "ul",      "xmp"});
}

// The elements past which an end tag that checks its scope does not look.
bool isScopeBoundary(Name name)
{
    return isOneOf(name,
                   {"applet", "caption", "html", "table", "td", "th", "marquee", "object", "template", "svg", "math"});
}

bool isSpecial(Name name)
{
    return isScopeBoundary(name) || closesParagraph(name) ||
           isOneOf(name, {"area",     "base",   "basefont", "bgsound", "body",  "br",       "button",   "col",
                          "colgroup", "dd",     "dt",       "embed",   "frame", "frameset", "head",     "iframe",
                          "img",      "input",  "li",       "link",    "meta",  "noembed",  "noframes", "noscript",
                          "param",    "script", "select",   "source",  "style", "tbody",    "textarea", "tfoot",
                          "thead",    "title",  "tr",       "track",   "wbr"});
}

// End tags that close their element only when it is in scope (the others
// stop at any special element).
bool endsInScope(Name name)
{
    return closesParagraph(name) || isOneOf(name, {"li", "dd", "dt", "button", "applet", "marquee", "object"});
}

// The stack of open elements as far as tags tell it.
class OpenElements {
public:
    int deepest() const { return deepest_; }
    bool inForeignContent() const { return foreign_ > 0; }

    void start(Name name, bool selfClosing)
    {
        if (isDocumentFrame(name))
            return;
        if (inForeignContent() || isForeignRoot(name)) {
            if (!selfClosing)
                push(name);
            return;
        }
        closeImplied(name);
        if (!isVoid(name))
            push(name);
    }

    void end(Name name)
    {
        if (isDocumentFrame(name) || name == "br")
            return;
        if (isTablePart(name)) {
            closeNearest([name](Name open) { return open == name; },
                         [name](Name open) { return open == "html" || open == "template" || open == "table"; });
        } else if (endsInScope(name)) {
            closeNearest([name](Name open) { return open == name; },
                         [name](Name open) {
                             return isScopeBoundary(open) || (name == "p" && open == "button") ||
                                    (name == "li" && (open == "ul" || open == "ol"));
                         });
        } else {
            // Any other end tag stops at a special element (flagged when it opened).
            closeNearest([name](Name open) { return open == name; }, [](Name) { return false; }, true);
        }
    }

private:
    void push(Name name)
    {
        open_.push_back({std::string(name), isSpecial(name)});
        foreign_ += isForeignRoot(name);
        deepest_ = std::max(deepest_, int(open_.size()));
    }

    void popTo(std::size_t size)
    {
        while (open_.size() > size) {
            foreign_ -= isForeignRoot(open_.back().name);
            open_.pop_back();
        }
    }

    Name top() const { return open_.empty() ? Name() : Name(open_.back().name); }

    // Pops through the nearest open element that is a target, unless a
    // boundary comes first. A target that is itself a boundary is found.
    // With stopAtSpecial, any special element is a boundary as well.
    template <typename Target, typename Boundary>
    void closeNearest(Target target, Boundary boundary, bool stopAtSpecial = false)
    {
        for (std::size_t i = open_.size(); i > 0; --i) {
            const Open& open = open_[i - 1];
            if (target(open.name)) {
                popTo(i - 1);
                return;
            }
            if (boundary(open.name) || (stopAtSpecial && open.special))
                return;
        }
    }

    // The ends that a start tag implies for the elements still open.
    void closeImplied(Name name)
    {
        // A new list item ends the open one unless a special element other
        // than these lies between them.
        const auto listBoundary = [](Name open) {
            return isSpecial(open) && !isOneOf(open, {"address", "div", "p", "li", "dd", "dt"});
        };
        if (name == "li")
            closeNearest([](Name open) { return open == "li"; }, listBoundary);
        if (name == "dd" || name == "dt")
            closeNearest([](Name open) { return open == "dd" || open == "dt"; }, listBoundary);
        if (closesParagraph(name))
            closeNearest([](Name open) { return open == "p"; },
                         [](Name open) { return isScopeBoundary(open) || open == "button"; });
        if (isHeading(name) && isHeading(top()))
            popTo(open_.size() - 1);
        if ((name == "option" || name == "optgroup") && top() == "option")
            popTo(open_.size() - 1);
        if (name == "optgroup" && top() == "optgroup")
            popTo(open_.size() - 1);
        if (isOneOf(name, {"rb", "rp", "rt", "rtc"}) && isOneOf(top(), {"rb", "rp", "rt", "rtc"}))
            popTo(open_.size() - 1);
        if (name == "a" || name == "nobr")
            closeNearest([name](Name open) { return open == name; }, isScopeBoundary);
        closeImpliedTableParts(name);
    }

    void closeImpliedTableParts(Name name)
    {
        const auto inTable = [](Name open) { return open == "table" || open == "template" || open == "html"; };
        if (name == "tr")
            closeNearest([](Name open) { return open == "tr"; }, inTable);
        if (name == "td" || name == "th")
            closeNearest([](Name open) { return open == "td" || open == "th"; },
                         [&inTable](Name open) { return inTable(open) || open == "tr"; });
        if (isOneOf(name, {"tbody", "thead", "tfoot"}))
            closeNearest([](Name open) { return isOneOf(open, {"tbody", "thead", "tfoot"}); }, inTable);
    }

    struct Open {
        std::string name;
        bool special;
    };
    std::vector<Open> open_;
    int foreign_ = 0;
    int deepest_ = 0;
};

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool endsTagName(char c)
{
    return c == '>' || c == '/' || std::isspace(static_cast<unsigned char>(c));
}

// The lower-case tag name that starts at from.
std::string tagNameAt(std::string_view text, std::size_t from)
{
    std::string name;
    for (std::size_t i = from; i < text.size() && !endsTagName(text[i]); ++i)
        name += char(std::tolower(static_cast<unsigned char>(text[i])));
    return name;
}

struct TagEnd {
    std::size_t next; // just past the '>'
    bool selfClosing;
};

// The end of a start tag whose attributes begin at from; quoted values may hold '>'.
TagEnd startTagEnd(std::string_view text, std::size_t from)
{
    char previous = 0;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if ((c == '"' || c == '\'') && previous == '=') {
            i = text.find(c, i + 1);
            if (i == std::string_view::npos)
                break;
            previous = c;
            continue;
        }
        if (c == '>')
            return {i + 1, previous == '/'};
        if (!std::isspace(static_cast<unsigned char>(c)))
            previous = c;
    }
    return {text.size(), false};
}

// Where the end tag of a raw-text element named name starts, at or after from.
std::size_t rawTextEnd(std::string_view text, std::size_t from, Name name)
{
    for (std::size_t at = text.find("</", from); at != std::string_view::npos; at = text.find("</", at + 2)) {
        const std::size_t after = at + 2 + name.size();
        if (after <= text.size() && tagNameAt(text.substr(0, after), at + 2) == name &&
            (after == text.size() || endsTagName(text[after])))
            return at;
    }
    return text.size();
}

std::size_t pastNext(std::string_view text, std::size_t from, std::string_view what)
{
    const std::size_t at = text.find(what, from);
    return at == std::string_view::npos ? text.size() : at + what.size();
}

} // namespace

int nestingDepth(QByteArrayView html, int limit)
{
    const std::string_view text(html.data(), std::size_t(html.size()));
    OpenElements elements;
    std::size_t at = text.find('<');
    while (at != std::string_view::npos && at + 1 < text.size() && elements.deepest() <= limit) {
        const char next = text[at + 1];
        std::size_t resume = at + 1;
        if (text.substr(at, 4) == "<!--") {
            resume = pastNext(text, at + 4, "-->");
        } else if (next == '!' || next == '?') {
            resume = pastNext(text, at + 2, ">");
        } else if (next == '/' && at + 2 < text.size() && isAsciiLetter(text[at + 2])) {
            elements.end(tagNameAt(text, at + 2));
            resume = pastNext(text, at + 2, ">");
        } else if (isAsciiLetter(next)) {
            const std::string name = tagNameAt(text, at + 1);
            const TagEnd tagEnd = startTagEnd(text, at + 1 + name.size());
            elements.start(name, tagEnd.selfClosing);
            resume = tagEnd.next;
            if (name == "plaintext" && !elements.inForeignContent())
                break;
            if (isRawText(name) && !elements.inForeignContent())
                resume = rawTextEnd(text, resume, name);
        }
        at = text.find('<', resume);
    }
    return std::min(elements.deepest(), limit + 1);
}

} // namespace tideglass
