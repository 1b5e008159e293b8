// The editor's document model and its markdown: CommonMark with tables, strikethrough and
// task lists, plus the three HTML forms card markdown holds (<u>, <span data-tq-*> and
// the blank-line marker). Any other HTML stays text: nothing the markdown holds is ever
// inserted into the page as markup.
import MarkdownIt from "markdown-it";
import { Schema } from "prosemirror-model";
import { MarkdownParser, MarkdownSerializer, defaultMarkdownSerializer, schema as baseSchema } from "prosemirror-markdown";
import { tableNodes } from "prosemirror-tables";

export const BLANK_LINE_MARKER = "<!--tolvin:blank-line:v1-->";

const SPAN_ATTRIBUTES = ["data-tq-font-scale", "data-tq-font-family", "data-tq-text-color"];
const SPAN_OPEN = /^<span((?:\s+data-tq-(?:font-scale|font-family|text-color)\s*=\s*(?:"[^"<>]*"|'[^'<>]*'))*)\s*>$/;
const SPAN_ATTRIBUTE = /(data-tq-(?:font-scale|font-family|text-color))\s*=\s*(?:"([^"<>]*)"|'([^'<>]*)')/g;

function parseSpanAttributes(tag) {
    const match = SPAN_OPEN.exec(tag);
    if (!match) return null;
    const pairs = [];
    for (const attribute of match[1].matchAll(SPAN_ATTRIBUTE))
        pairs.push([attribute[1], attribute[2] !== undefined ? attribute[2] : attribute[3]]);
    return pairs;
}

function escapeAttribute(value) {
    return String(value).replace(/&/g, "&amp;").replace(/"/g, "&quot;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
}

// Span styles reach the page only in forms that cannot carry anything but a size, a family
// name or a colour.
function spanStyle(pairs) {
    const declarations = [];
    for (const [name, value] of pairs) {
        if (name === "data-tq-font-scale" && /^\d+(\.\d+)?$/.test(value))
            declarations.push(`font-size: ${Number(value)}em`);
        else if (name === "data-tq-text-color" && /^(#[0-9a-fA-F]{3,8}|[a-zA-Z]+|rgba?\([\d\s.,%]+\))$/.test(value))
            declarations.push(`color: ${value}`);
        else if (name === "data-tq-font-family" && /^[\w \-.]+$/.test(value))
            declarations.push(`font-family: "${value}"`);
    }
    return declarations.join("; ");
}

const nodes = baseSchema.spec.nodes
    // A line break is hard ("  " or "\\" before it) or soft (a plain new line in a
    // paragraph, which reads as a space, as on the canvas).
    .update("hard_break", {
        inline: true,
        group: "inline",
        selectable: false,
        attrs: { soft: { default: false } },
        parseDOM: [{ tag: "br" }, { tag: "span[data-soft-break]", attrs: { soft: true } }],
        toDOM(node) { return node.attrs.soft ? ["span", { "data-soft-break": "" }, " "] : ["br"]; },
    })
    .update("paragraph", {
        content: "inline*",
        group: "block",
        parseDOM: [{ tag: "p" }],
        toDOM() { return ["p", 0]; },
    })
    .update("list_item", {
        content: "block+",
        defining: true,
        attrs: { checked: { default: null } },
        parseDOM: [{ tag: "li", getAttrs: dom => ({ checked: dom.hasAttribute("data-checked") ? dom.getAttribute("data-checked") === "true" : null }) }],
        toDOM(node) { return ["li", node.attrs.checked === null ? {} : { "data-checked": String(node.attrs.checked) }, 0]; },
    })
    .append(tableNodes({
        tableGroup: "block",
        cellContent: "inline*",
        cellAttributes: {
            align: {
                default: null,
                getFromDOM: dom => dom.style.textAlign || null,
                setDOMAttr: (value, attrs) => { if (value) attrs.style = `text-align: ${value}`; },
            },
        },
    }));

const marks = baseSchema.spec.marks
    .addToEnd("strikethrough", {
        parseDOM: [{ tag: "s" }, { tag: "del" }],
        toDOM() { return ["s"]; },
    })
    .addToEnd("underline", {
        parseDOM: [{ tag: "u" }],
        toDOM() { return ["u"]; },
    })
    .addToEnd("tq_span", {
        attrs: { pairs: { default: [] } },
        excludes: "",
        parseDOM: [],
        toDOM(mark) {
            const attrs = {};
            for (const [name, value] of mark.attrs.pairs) attrs[name] = value;
            const style = spanStyle(mark.attrs.pairs);
            if (style) attrs.style = style;
            return ["span", attrs];
        },
    });

export const schema = new Schema({ nodes, marks });

// Task-list items: "[ ] " or "[x] " at the start of an item's first paragraph.
function taskListRule(state) {
    const tokens = state.tokens;
    for (let i = 0; i + 2 < tokens.length; i++) {
        if (tokens[i].type !== "list_item_open" || tokens[i + 1].type !== "paragraph_open" || tokens[i + 2].type !== "inline")
            continue;
        const inline = tokens[i + 2];
        const match = /^\[([ xX])\][ \t]+/.exec(inline.content);
        const first = inline.children && inline.children[0];
        if (!match || !first || first.type !== "text" || !first.content.startsWith(match[0]))
            continue;
        tokens[i].attrSet("checked", match[1] === " " ? "false" : "true");
        inline.content = inline.content.slice(match[0].length);
        first.content = first.content.slice(match[0].length);
    }
}

function textToken(state, content) {
    const token = new state.Token("text", "", 0);
    token.content = content;
    return token;
}

// The admitted inline HTML becomes marks; any other tag is text.
function inlineHtmlRule(state) {
    for (const block of state.tokens) {
        if (block.type !== "inline" || !block.children) continue;
        const open = [];
        block.children = block.children.map(token => {
            if (token.type !== "html_inline") return token;
            const tag = token.content;
            if (/^<u>$/i.test(tag)) {
                open.push("u");
                return Object.assign(new state.Token("underline_open", "u", 1), { markup: tag });
            }
            if (/^<\/u>$/i.test(tag) && open[open.length - 1] === "u") {
                open.pop();
                return new state.Token("underline_close", "u", -1);
            }
            const pairs = parseSpanAttributes(tag);
            if (pairs) {
                open.push("span");
                const token = new state.Token("tq_span_open", "span", 1);
                token.meta = { pairs };
                return token;
            }
            if (/^<\/span>$/i.test(tag) && open[open.length - 1] === "span") {
                open.pop();
                return new state.Token("tq_span_close", "span", -1);
            }
            return textToken(state, tag);
        });
        // Tags left open are closed where the paragraph ends, as a browser would.
        while (open.length) block.children.push(new state.Token(open.pop() === "u" ? "underline_close" : "tq_span_close", "", -1));
    }
}

// The blank-line marker is an empty paragraph; any other HTML block is a paragraph of text.
function htmlBlockRule(state) {
    const result = [];
    for (const token of state.tokens) {
        if (token.type !== "html_block") {
            result.push(token);
            continue;
        }
        const content = token.content.replace(/\n$/, "");
        const open = new state.Token("paragraph_open", "p", 1);
        open.map = token.map;
        open.level = token.level;
        result.push(open);
        const inline = new state.Token("inline", "", 0);
        inline.level = token.level + 1;
        inline.content = content.trim() === BLANK_LINE_MARKER ? "" : content;
        inline.children = inline.content ? [textToken(state, inline.content)] : [];
        result.push(inline);
        const close = new state.Token("paragraph_close", "p", -1);
        close.level = token.level;
        result.push(close);
    }
    state.tokens = result;
}

function makeTokenizer() {
    const md = MarkdownIt("default", { html: true, linkify: false, typographer: false });
    md.core.ruler.after("inline", "tolvin_task_list", taskListRule);
    md.core.ruler.after("tolvin_task_list", "tolvin_inline_html", inlineHtmlRule);
    md.core.ruler.push("tolvin_html_block", htmlBlockRule);
    return md;
}

function listIsTight(tokens, i) {
    while (++i < tokens.length)
        if (tokens[i].type !== "list_item_open") return tokens[i].hidden;
    return false;
}

function cellAlign(token) {
    const style = token.attrGet("style") || "";
    const match = /text-align:\s*(left|center|right)/.exec(style);
    return { align: match ? match[1] : null };
}

const tokenizer = makeTokenizer();

const parser = new MarkdownParser(schema, tokenizer, {
    blockquote: { block: "blockquote" },
    paragraph: { block: "paragraph" },
    list_item: { block: "list_item", getAttrs: tok => ({ checked: tok.attrGet("checked") === null ? null : tok.attrGet("checked") === "true" }) },
    bullet_list: { block: "bullet_list", getAttrs: (_, tokens, i) => ({ tight: listIsTight(tokens, i) }) },
    ordered_list: { block: "ordered_list", getAttrs: (tok, tokens, i) => ({ order: +tok.attrGet("start") || 1, tight: listIsTight(tokens, i) }) },
    heading: { block: "heading", getAttrs: tok => ({ level: +tok.tag.slice(1) }) },
    code_block: { block: "code_block", noCloseToken: true },
    fence: { block: "code_block", getAttrs: tok => ({ params: tok.info || "" }), noCloseToken: true },
    hr: { node: "horizontal_rule" },
    image: { node: "image", getAttrs: tok => ({ src: tok.attrGet("src"), title: tok.attrGet("title") || null, alt: (tok.children[0] && tok.children[0].content) || null }) },
    hardbreak: { node: "hard_break" },
    softbreak: { node: "hard_break", getAttrs: () => ({ soft: true }) },
    em: { mark: "em" },
    strong: { mark: "strong" },
    s: { mark: "strikethrough" },
    link: { mark: "link", getAttrs: tok => ({ href: tok.attrGet("href"), title: tok.attrGet("title") || null }) },
    code_inline: { mark: "code", noCloseToken: true },
    underline: { mark: "underline" },
    tq_span: { mark: "tq_span", getAttrs: tok => ({ pairs: (tok.meta && tok.meta.pairs) || [] }) },
    table: { block: "table" },
    thead: { ignore: true },
    tbody: { ignore: true },
    tr: { block: "table_row" },
    th: { block: "table_header", getAttrs: cellAlign },
    td: { block: "table_cell", getAttrs: cellAlign },
});

export function parseMarkdown(markdown) {
    return parser.parse(String(markdown ?? ""));
}

// "<" is escaped only where the text would read back as an admitted opening tag or the
// marker; a closing tag without its opening one reads back as text.
const ADMITTED_TAG_START = /<(?=u>|span(?:\s+data-tq-(?:font-scale|font-family|text-color)\s*=\s*(?:"[^"<>]*"|'[^'<>]*'))*\s*>|!--tolvin:)/gi;

function cellMarkdown(cell) {
    const doc = schema.node("doc", null, [schema.node("paragraph", null, cell.content)]);
    return serializer.serialize(doc).replace(/\n/g, " ").replace(/\|/g, "\\|").trim();
}

function delimiter(cell) {
    switch (cell.attrs.align) {
    case "left": return ":---";
    case "center": return ":---:";
    case "right": return "---:";
    default: return "---";
    }
}

const serializer = new MarkdownSerializer({
    ...defaultMarkdownSerializer.nodes,
    paragraph(state, node) {
        if (node.content.size === 0) state.write(BLANK_LINE_MARKER);
        else state.renderInline(node);
        state.closeBlock(node);
    },
    bullet_list(state, node) {
        state.renderList(node, "  ", () => "- ");
    },
    list_item(state, node) {
        if (node.attrs.checked !== null) state.write(node.attrs.checked ? "[x] " : "[ ] ");
        state.renderContent(node);
    },
    hard_break(state, node, parent, index) {
        for (let i = index + 1; i < parent.childCount; i++) {
            if (parent.child(i).type !== node.type) {
                state.write(node.attrs.soft ? "\n" : "  \n");
                return;
            }
        }
    },
    table(state, node) {
        const rows = [];
        node.forEach(row => {
            const cells = [];
            row.forEach(cell => cells.push(cell));
            rows.push(cells);
        });
        const lines = rows.map(cells => "| " + cells.map(cellMarkdown).join(" | ") + " |");
        if (rows.length) lines.splice(1, 0, "| " + rows[0].map(delimiter).join(" | ") + " |");
        state.write(lines.join("\n"));
        state.closeBlock(node);
    },
}, {
    ...defaultMarkdownSerializer.marks,
    strikethrough: { open: "~~", close: "~~", mixable: true, expelEnclosingWhitespace: true },
    underline: { open: "<u>", close: "</u>", mixable: true, expelEnclosingWhitespace: true },
    tq_span: {
        open(_state, mark) {
            return "<span" + mark.attrs.pairs.map(([name, value]) => ` ${name}="${escapeAttribute(value)}"`).join("") + ">";
        },
        close: "</span>",
        mixable: true,
    },
}, { escapeExtraCharacters: ADMITTED_TAG_START, tightLists: true });

export function serializeMarkdown(doc) {
    return serializer.serialize(doc);
}

// The source text of each top-level block, in document order, with the text before the
// first, between each two, and after the last; none when the blocks cannot be matched to
// the document's nodes one to one.
function sourceBlocks(source, doc) {
    if (source.includes("\r") || source.includes("\0")) return null;
    const lineStarts = [0];
    for (let i = 0; i < source.length; i++) if (source[i] === "\n") lineStarts.push(i + 1);
    const lineStart = line => (line < lineStarts.length ? lineStarts[line] : source.length);
    const ranges = [];
    for (const token of tokenizer.parse(source, {})) {
        if (token.level !== 0 || token.nesting === -1) continue;
        if (!token.map) return null;
        const start = lineStart(token.map[0]);
        let end = Math.max(start, lineStart(token.map[1]));
        while (end > start && source[end - 1] === "\n") end--;
        ranges.push([start, end]);
    }
    if (ranges.length !== doc.childCount) return null;
    for (let i = 1; i < ranges.length; i++) if (ranges[i][0] < ranges[i - 1][1]) return null;
    return ranges;
}

// What the editor holds for one card: the document parsed from the card's markdown, and
// its markdown back. Blocks the user did not change keep their source text byte for byte
// (and an unchanged document gives back the very text it was made from); only the blocks
// in between the unchanged start and end are written anew.
export function createMarkdownSession(markdown) {
    const source = String(markdown ?? "");
    const original = parseMarkdown(source);
    const ranges = sourceBlocks(source, original);
    return {
        doc: original,
        serialize(doc) {
            if (doc.eq(original)) return source;
            if (!ranges || !doc.childCount) return serializeMarkdown(doc);
            const n = original.childCount;
            const m = doc.childCount;
            let prefix = 0;
            while (prefix < n && prefix < m && doc.child(prefix).eq(original.child(prefix))) prefix++;
            let suffix = 0;
            while (suffix < n - prefix && suffix < m - prefix && doc.child(m - 1 - suffix).eq(original.child(n - 1 - suffix))) suffix++;
            const changed = [];
            for (let i = prefix; i < m - suffix; i++) changed.push(doc.child(i));
            const middle = changed.length ? serializeMarkdown(schema.node("doc", null, changed)) : "";
            const gap = i => source.slice(ranges[i][1], ranges[i + 1][0]);
            let out = n ? source.slice(0, ranges[0][0]) : "";
            if (prefix) out += source.slice(ranges[0][0], ranges[prefix - 1][1]);
            if (middle) {
                if (prefix) out += prefix < n ? gap(prefix - 1) : "\n\n";
                out += middle;
                if (suffix) out += suffix < n ? gap(n - suffix - 1) : "\n\n";
            } else if (prefix && suffix) {
                out += gap(prefix - 1);
            }
            if (suffix) out += source.slice(ranges[n - suffix][0], ranges[n - 1][1]);
            if (n) out += source.slice(ranges[n - 1][1]);
            return out;
        },
    };
}

export { SPAN_ATTRIBUTES };
