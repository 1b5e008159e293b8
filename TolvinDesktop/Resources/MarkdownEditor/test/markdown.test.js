// Round trips of what card markdown holds, run against the committed bundle, so the test
// needs node alone.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import vm from "node:vm";

const bundle = readFileSync(new URL("../dist/tolvin-markdown-editor.bundle.js", import.meta.url), "utf8");
const context = vm.createContext({});
vm.runInContext(bundle + "\n;globalThis.core = TolvinMarkdownEditorCore;", context);
const { createMarkdownSession, parseMarkdown, serializeMarkdown, themeProperties, COMMAND_NAMES } = context.core;
const roundTrip = markdown => serializeMarkdown(parseMarkdown(markdown));

test("card markdown comes back unchanged", () => {
    const cases = [
        "Plain paragraph",
        "# Title\n\nBody with **bold**, *italic*, ~~gone~~ and `code`.",
        "Some <u>underlined</u> text",
        'A <span data-tq-font-scale="1.5" data-tq-text-color="#FF0000">big red</span> word',
        '<span data-tq-font-family="Noto Serif">serif <u>and underlined</u></span> end',
        "First\n\n<!--tolvin:blank-line:v1-->\n\nAfter a kept blank line",
        "| Name | Value |\n| --- | --- |\n| a | 1 |\n| **b** | `2` |",
        "| Left | Centre | Right |\n| :--- | :---: | ---: |\n| l | c | r |",
        "- [ ] open task\n- [x] done task",
        "- one\n- two\n  - nested",
        "1. first\n2. second",
        "> quoted",
        "[link](https://example.com)",
        "a  \nb",
        "a soft\nline break",
        "```js\nconst x = 1;\n```",
    ];
    for (const markdown of cases) assert.equal(roundTrip(markdown), markdown, markdown);
});

// Markdown in the forms people and other programs write, which the serializer alone would
// rewrite: opened and left untouched, a card keeps every byte.
const SAMPLES = [
    "# Heading\n\nSetext heading\n==============\n\n### Closed heading ###\n",
    "* star item\n* another\n    * nested four deep\n        * deeper\n\n+ plus list\n",
    "1) first\n2) second\n   1. nested ordered\n\n7. starts at seven\n",
    "    indented code\n    block\n\n~~~\ntilde fence\n~~~\n\n```python\nprint('x')  \n```\n",
    "Name | Value\n--- | ---\na | 1\n\n|  padded  |  cells |\n|:-|-:|\n| x | y |\n",
    "[inline](https://example.com \"Title\") and [ref][r] and <https://auto.example>\n\n[r]: https://example.org\n",
    "Some <u>underlined</u>, <b>bold tag</b> and <span data-tq-font-scale=\"2\">big</span>.\n\n<div>\nblock html\n</div>\n",
    "hard break with spaces  \nnext line\\\nafter a backslash break\n",
    "trailing spaces   \n\nand tabs\t\t\n\n\n\nmany blank lines above",
    "__bold__ _em_ ***both*** ~strike~ \\*escaped\\*\n\n---\n\n***\n",
    "> quote\ncontinued lazily\n>\n> > nested quote\n",
    "- [ ] task\n- [X] upper-case done\n",
    "",
    "\n\nleading blank lines",
];

test("a card opened and left without typing keeps every byte", () => {
    for (const markdown of SAMPLES) {
        const session = createMarkdownSession(markdown);
        assert.equal(session.serialize(session.doc), markdown, JSON.stringify(markdown));
        // The same document again, as a page that has been clicked in holds it.
        assert.equal(session.serialize(parseMarkdown(markdown)), markdown, JSON.stringify(markdown));
    }
});

test("an edit rewrites only the blocks it changed", () => {
    const markdown = "* star item\n* another\n\nSetext\n======\n\nPlain paragraph.\n";
    const session = createMarkdownSession(markdown);
    const blocks = [];
    session.doc.forEach(block => blocks.push(block));
    const paragraph = text => blocks[2].type.create(null, text ? blocks[2].type.schema.text(text) : null);
    const withBlocks = list => session.doc.type.create(null, list);
    const cases = [
        [[blocks[0], blocks[1], paragraph("Plain paragraph, typed in.")], "* star item\n* another\n\nSetext\n======\n\nPlain paragraph, typed in.\n"],
        [[paragraph("Now a line"), blocks[1], blocks[2]], "Now a line\n\nSetext\n======\n\nPlain paragraph.\n"],
        [[blocks[0], paragraph("Between"), blocks[2]], "* star item\n* another\n\nBetween\n\nPlain paragraph.\n"],
        [[...blocks, paragraph("More")], "* star item\n* another\n\nSetext\n======\n\nPlain paragraph.\n\nMore\n"],
        [[paragraph("First"), ...blocks], "First\n\n* star item\n* another\n\nSetext\n======\n\nPlain paragraph.\n"],
        [[blocks[0], blocks[2]], "* star item\n* another\n\nPlain paragraph.\n"],
        [[paragraph("")], "<!--tolvin:blank-line:v1-->\n"],
    ];
    for (const [list, expected] of cases) assert.equal(session.serialize(withBlocks(list)), expected);
});

test("a hard break stays hard and a soft one soft", () => {
    const doc = parseMarkdown("a  \nb\nc");
    const breaks = [];
    doc.descendants(node => { if (node.type.name === "hard_break") breaks.push(node.attrs.soft); });
    assert.deepEqual(breaks, [false, true]);
    assert.equal(serializeMarkdown(doc), "a  \nb\nc");
});

test("the blank-line marker is an empty paragraph", () => {
    const doc = parseMarkdown("a\n\n<!--tolvin:blank-line:v1-->\n\nb");
    assert.equal(doc.childCount, 3);
    assert.equal(doc.child(1).type.name, "paragraph");
    assert.equal(doc.child(1).content.size, 0);
});

test("a table is a table node with a header row", () => {
    const doc = parseMarkdown("| A | B |\n| --- | --- |\n| 1 | 2 |");
    const table = doc.child(0);
    assert.equal(table.type.name, "table");
    assert.equal(table.child(0).child(0).type.name, "table_header");
    assert.equal(table.child(1).child(1).textContent, "2");
});

test("a pipe in a table cell stays inside its cell", () => {
    const markdown = "| A |\n| --- |\n| x \\| y |";
    const doc = parseMarkdown(markdown);
    assert.equal(doc.child(0).child(1).child(0).textContent, "x | y");
    assert.equal(roundTrip(markdown), markdown);
});

test("raw HTML other than the admitted forms stays text", () => {
    const cases = [
        ["<img src=x onerror=alert(1)>", "<img src=x onerror=alert(1)>"],
        ["before <img src=x onerror=alert(1)> after", "before <img src=x onerror=alert(1)> after"],
        ['<span onclick="alert(1)">x</span>', '<span onclick="alert(1)">x</span>'],
        ["<script>alert(1)</script>", "<script>alert(1)</script>"],
        ["<div>block</div>", "<div>block</div>"],
    ];
    for (const [markdown, text] of cases) {
        const doc = parseMarkdown(markdown);
        assert.equal(doc.textContent, text, markdown);
        const markNames = [];
        doc.descendants(node => { node.marks.forEach(mark => markNames.push(mark.type.name)); });
        assert.deepEqual(markNames, [], markdown);
        assert.equal(roundTrip(markdown), markdown, markdown);
    }
});

test("text that looks like an admitted tag is escaped, so it stays text", () => {
    const { schema } = { schema: parseMarkdown("x").type.schema };
    const doc = schema.node("doc", null, [schema.node("paragraph", null, [schema.text("type <u> literally")])]);
    const markdown = serializeMarkdown(doc);
    assert.equal(markdown, "type \\<u> literally");
    assert.equal(parseMarkdown(markdown).textContent, "type <u> literally");
});

test("theme values become the stylesheet's custom properties", () => {
    const properties = themeProperties({ bodyFontSize: 16, textColor: "rgba(1, 2, 3, 1.0)", bodyFontFamily: "\"Noto\", serif" });
    assert.equal(properties["--editor-body-font-size"], "16px");
    assert.equal(properties["--editor-text"], "rgba(1, 2, 3, 1.0)");
    assert.equal(properties["--editor-body-font-family"], "\"Noto\", serif");
    assert.deepEqual(Object.keys(themeProperties(null)), []);
});

test("every command the host sends exists", () => {
    assert.deepEqual([...COMMAND_NAMES].sort(), [
        "clearHeading", "deleteTable", "heading1", "heading2", "heading3", "insertTable", "toggleBold",
        "toggleBulletList", "toggleCode", "toggleItalic", "toggleOrderedList", "toggleStrike", "toggleUnderline",
    ]);
});
