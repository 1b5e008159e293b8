/*
 * Checks the allow list that reduces HTML to a small set of elements and attributes. Markup goes
 * in as text and comes back as text, having been parsed and serialized on the way, so entities and
 * quotes may return in another form than they came. Each case compares the complete output, so an
 * extra attribute or a lost piece of text fails it.
 */
#include "Platform/HtmlAllowList.hpp"

#include <gtest/gtest.h>

using namespace tolvin;

TEST(HtmlAllowList, BasicListCleansUntrustedMarkup)
{
    const HtmlAllowList list = HtmlAllowList::basic();
    // Inputs holding a parenthesis followed by a quote, such as x()", need the h delimiter, or the
    // raw string would end there. Links come back with rel="nofollow" even when href was dropped,
    // and a rel of their own is overwritten. A bare "https" is no scheme without its colon. The
    // cite rule depends on the element: blockquote loses an ftp address that a link's href may
    // keep, while q keeps even a relative value.
    const std::vector<std::pair<std::string_view, std::string_view>> cases {
        { R"h(<p onclick="x()" style="color:red">Hi <b>there</b></p>)h", "<p>Hi <b>there</b></p>" },
        // Other elements go; their text and allowed descendants stay in place.
        { "<div><h1>Title</h1><table><tr><td>cell <em>x</em></td></tr></table></div>", "Titlecell <em>x</em>" },
        { "a<script>alert(1)</script>b<style>p{}</style>c<!-- note -->d", "abcd" },
        { R"h(<img src=x onerror="alert(1)"><iframe src="https://evil"></iframe>)h", "" },
        // Schemes: case-insensitive prefix with ":"; relative and protocol-relative lose href.
        { R"(<a href="HTTPS://x.org/a?b=1&amp;c=2" target="_blank" rel="me">x</a>)",
            R"(<a href="HTTPS://x.org/a?b=1&amp;c=2" rel="nofollow">x</a>)" },
        { R"(<a href="mailto:a@b.c">m</a><a href="ftp://f">f</a>)", R"(<a href="mailto:a@b.c" rel="nofollow">m</a><a href="ftp://f" rel="nofollow">f</a>)" },
        { R"h(<a href="/relative">r</a><a href="//cdn.x/y">p</a><a href="javascript:alert(1)">j</a><a href="https">h</a>)h",
            R"(<a rel="nofollow">r</a><a rel="nofollow">p</a><a rel="nofollow">j</a><a rel="nofollow">h</a>)" },
        { R"(<blockquote cite="ftp://x">q</blockquote><blockquote cite="https://x">q</blockquote><q cite="rel">q</q>)",
            R"(<blockquote>q</blockquote><blockquote cite="https://x">q</blockquote><q cite="rel">q</q>)" },
        { R"(<span id="i" class="c" data-link="/d">s</span>)", "<span>s</span>" },
        { "1 &lt; 2 &amp; <b>&quot;ok&quot;</b>", "1 &lt; 2 &amp; <b>\"ok\"</b>" },
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(list.clean(input), expected) << input;
}

TEST(HtmlAllowList, AddedAttributesAreKeptWithAnyValue)
{
    HtmlAllowList list = HtmlAllowList::basic();
    // Attributes added this way get no scheme check: data-link keeps a javascript: value that
    // would cost a link its href. Only the names given are let through, so style still goes.
    list.addAttributes("span", { "id", "class", "the_link", "data-link" });
    EXPECT_EQ(list.clean(R"(<span id="i" class="c" the_link="/t" data-link="javascript:x" style="s">s</span>)"),
        R"(<span id="i" class="c" the_link="/t" data-link="javascript:x">s</span>)");
}
