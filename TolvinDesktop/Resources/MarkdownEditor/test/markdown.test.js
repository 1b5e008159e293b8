// Round trips of what card markdown holds, run against the committed bundle, so the test
// needs node alone.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import vm from "node:vm";

const bundle = readFileSync(new URL("../dist/tolvin-markdown-editor.bundle.js", import.meta.url), "utf8");
const context = vm.createContext({});
vm.runInContext(bundle + "\n;globalThis.core = TolvinMarkdownEditorCore;", context);
const { parseMarkdown, serializeMarkdown, themeProperties, COMMAND_NAMES } = context.core;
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
    ];
    for (const markdown of cases) assert.equal(roundTrip(markdown), markdown, markdown);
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
