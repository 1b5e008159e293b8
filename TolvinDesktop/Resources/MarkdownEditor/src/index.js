// The text card's editor page: builds the editor in #editor from the bootstrap the host
// put into the page, defines window.TolvinMarkdownEditor for the host's scripts, and
// reports to the host's "tolvinMarkdownEditor" handler: "ready" once, "change" after
// every edit and selection change, "focus", "blur" and "escape". Markdown leaves through the card's
// session, so what the user did not touch keeps its bytes.
import { EditorState, Selection, TextSelection } from "prosemirror-state";
import { EditorView } from "prosemirror-view";
import { baseKeymap, setBlockType, toggleMark } from "prosemirror-commands";
import { history, redo, undo } from "prosemirror-history";
import { keymap } from "prosemirror-keymap";
import { liftListItem, sinkListItem, splitListItem, wrapInList } from "prosemirror-schema-list";
import { columnResizing, deleteTable, goToNextCell, isInTable, tableEditing } from "prosemirror-tables";
import { createMarkdownSession, schema } from "./markdown.js";

export { createMarkdownSession, parseMarkdown, serializeMarkdown } from "./markdown.js";

const THEME_PROPERTIES = {
    textColor: "--editor-text",
    mutedTextColor: "--editor-muted",
    linkColor: "--editor-link",
    codeBackgroundColor: "--editor-code-bg",
    selectionColor: "--editor-selection",
    quoteBorderColor: "--editor-quote-border",
    tableSurfaceColor: "--editor-table-surface",
    tableHeaderSurfaceColor: "--editor-table-header-surface",
    tableTextColor: "--editor-table-text",
    tableHeaderTextColor: "--editor-table-header-text",
    tableDividerColor: "--editor-table-divider",
    tableBorderColor: "--editor-table-border",
    pageBackgroundColor: "--editor-page-background",
    bodyFontFamily: "--editor-body-font-family",
    headingFontFamily: "--editor-heading-font-family",
    monoFontFamily: "--editor-mono-font-family",
    bodyFontSize: "--editor-body-font-size",
    bodyLineHeight: "--editor-body-line-height",
    blockSpacing: "--editor-block-spacing",
    listMarkerWidth: "--editor-list-marker-width",
    listNestedIndent: "--editor-list-nested-indent",
    listItemSpacing: "--editor-list-item-spacing",
    quoteIndent: "--editor-quote-indent",
    heading1FontSize: "--editor-h1-size",
    heading1LineHeight: "--editor-h1-line-height",
    heading2FontSize: "--editor-h2-size",
    heading2LineHeight: "--editor-h2-line-height",
    heading3FontSize: "--editor-h3-size",
    heading3LineHeight: "--editor-h3-line-height",
    tableCellPaddingY: "--editor-table-cell-pad-y",
    tableCellPaddingX: "--editor-table-cell-pad-x",
};

export function themeProperties(theme) {
    const properties = {};
    if (!theme || typeof theme !== "object") return properties;
    for (const [key, property] of Object.entries(THEME_PROPERTIES)) {
        const value = theme[key];
        if (typeof value === "number" && Number.isFinite(value)) properties[property] = `${value}px`;
        else if (typeof value === "string") properties[property] = value;
    }
    return properties;
}

function post(message) {
    const handler = globalThis.webkit?.messageHandlers?.tolvinMarkdownEditor;
    if (handler) handler.postMessage(message);
}

function headingOption(state) {
    const parent = state.selection.$from.parent;
    if (parent.type === schema.nodes.heading && parent.attrs.level >= 1 && parent.attrs.level <= 3)
        return "heading" + parent.attrs.level;
    return "body";
}

function listCommand(listType, otherType) {
    return (state, dispatch) => {
        const { $from } = state.selection;
        for (let depth = $from.depth; depth > 0; depth--) {
            const node = $from.node(depth);
            if (node.type === listType) return liftListItem(schema.nodes.list_item)(state, dispatch);
            if (node.type === otherType) {
                if (dispatch) dispatch(state.tr.setNodeMarkup($from.before(depth), listType, listType === schema.nodes.ordered_list ? { order: 1, tight: true } : { tight: true }));
                return true;
            }
        }
        return wrapInList(listType, { tight: true })(state, dispatch);
    };
}

function insertTable(state, dispatch) {
    const { table, table_row: row, table_header: header, table_cell: cell } = schema.nodes;
    const text = value => [schema.text(value)];
    const node = table.create(null, [
        row.create(null, [header.create(null, text("Column A")), header.create(null, text("Column B"))]),
        row.create(null, [cell.create(null, text("Value 1")), cell.create(null, text("Value 2"))]),
    ]);
    if (dispatch) {
        const tr = state.tr.replaceSelectionWith(node);
        dispatch(tr.scrollIntoView());
    }
    return true;
}

const COMMANDS = {
    toggleBold: toggleMark(schema.marks.strong),
    toggleItalic: toggleMark(schema.marks.em),
    toggleUnderline: toggleMark(schema.marks.underline),
    toggleStrike: toggleMark(schema.marks.strikethrough),
    toggleCode: toggleMark(schema.marks.code),
    toggleBulletList: listCommand(schema.nodes.bullet_list, schema.nodes.ordered_list),
    toggleOrderedList: listCommand(schema.nodes.ordered_list, schema.nodes.bullet_list),
    insertTable,
    deleteTable,
    heading1: setBlockType(schema.nodes.heading, { level: 1 }),
    heading2: setBlockType(schema.nodes.heading, { level: 2 }),
    heading3: setBlockType(schema.nodes.heading, { level: 3 }),
    clearHeading: setBlockType(schema.nodes.paragraph),
};

export const COMMAND_NAMES = Object.keys(COMMANDS);

function plugins() {
    return [
        history(),
        columnResizing(),
        tableEditing(),
        keymap({
            // Escape leaves the note. It is reported in order behind every key before it,
            // so the host takes the markdown with all of them in.
            Escape: () => { post({ type: "escape" }); return true; },
            "Mod-z": undo,
            "Shift-Mod-z": redo,
            "Mod-y": redo,
            "Mod-b": COMMANDS.toggleBold,
            "Mod-i": COMMANDS.toggleItalic,
            "Mod-u": COMMANDS.toggleUnderline,
            Enter: splitListItem(schema.nodes.list_item),
            Tab: goToNextCell(1),
            "Shift-Tab": goToNextCell(-1),
            "Mod-]": sinkListItem(schema.nodes.list_item),
            "Mod-[": liftListItem(schema.nodes.list_item),
        }),
        keymap(baseKeymap),
    ];
}

function mount(bootstrap) {
    const root = document.getElementById("editor");
    const shell = document.getElementById("editor-shell");
    let view = null;
    let session = createMarkdownSession(bootstrap.markdown);
    // The first focus of a document puts the caret at its end, unless the user has
    // placed it already.
    let caretPlaced = false;

    const contentHeight = () => Math.ceil(view.dom.getBoundingClientRect().height);
    const report = type => {
        const state = view.state;
        const message = {
            type,
            headingOption: headingOption(state),
            hasSelectedTextRange: !state.selection.empty,
            isSelectionInTable: isInTable(state),
            contentHeight: contentHeight(),
        };
        if (type === "change") {
            message.markdown = session.serialize(state.doc);
            message.plainText = state.doc.textBetween(0, state.doc.content.size, "\n", "\n");
        }
        post(message);
    };

    view = new EditorView(root, {
        state: EditorState.create({ doc: session.doc, plugins: plugins() }),
        dispatchTransaction(transaction) {
            const before = view.state;
            if (transaction.selectionSet) caretPlaced = true;
            view.updateState(view.state.apply(transaction));
            if (transaction.docChanged || !before.selection.eq(view.state.selection)) report("change");
        },
        handleDOMEvents: {
            focus() { post({ type: "focus" }); return false; },
            blur() { post({ type: "blur" }); return false; },
        },
    });

    const applyTheme = theme => {
        for (const [property, value] of Object.entries(themeProperties(theme)))
            document.documentElement.style.setProperty(property, value);
    };

    window.TolvinMarkdownEditor = {
        setMarkdown(markdown) {
            if (markdown === session.serialize(view.state.doc)) return;
            session = createMarkdownSession(markdown);
            caretPlaced = false;
            view.updateState(EditorState.create({ doc: session.doc, plugins: view.state.plugins }));
        },
        getMarkdown() {
            return session.serialize(view.state.doc);
        },
        setTheme(theme) {
            applyTheme(theme);
        },
        runCommand(name) {
            const command = Object.prototype.hasOwnProperty.call(COMMANDS, name) ? COMMANDS[name] : null;
            return command ? command(view.state, view.dispatch, view) : false;
        },
        // The caret at the text nearest a point of the page (a double-click that opened the
        // card); a point beside the text changes nothing.
        placeCaretAt(x, y) {
            const found = view.posAtCoords({ left: x, top: y });
            if (!found) return false;
            view.focus();
            view.dispatch(view.state.tr.setSelection(TextSelection.near(view.state.doc.resolve(found.pos))));
            caretPlaced = true;
            return true;
        },
        focus() {
            view.focus();
            if (!view.hasFocus()) return;
            const atStart = view.state.selection.eq(Selection.atStart(view.state.doc));
            if (!caretPlaced && atStart) view.dispatch(view.state.tr.setSelection(TextSelection.atEnd(view.state.doc)));
            caretPlaced = true;
        },
    };

    applyTheme(bootstrap.theme);
    if (shell) shell.addEventListener("mousedown", event => {
        if (event.target === shell || event.target === root) {
            event.preventDefault();
            window.TolvinMarkdownEditor.focus();
        }
    });
    report("ready");
}

function start() {
    const bootstrap = window.TolvinMarkdownEditorBootstrap || {};
    mount({ markdown: typeof bootstrap.markdown === "string" ? bootstrap.markdown : "", theme: bootstrap.theme });
}

if (typeof document !== "undefined" && typeof window !== "undefined") {
    if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start, { once: true });
    else start();
}
