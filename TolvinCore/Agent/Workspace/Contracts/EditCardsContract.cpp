// The edit_cards contract of WorkspaceRuntimeToolContracts: its spec and the payload that
// answers a call the live board could not answer.
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"

#include "Agent/ContractSchemaText.hpp"
#include "Agent/Workspace/Contracts/RuntimeBridgeFailureValues.hpp"
#include "Agent/Workspace/Contracts/WorkspaceMutationContractSchemas.hpp"

namespace tolvin {

namespace {

// Describes the edit_cards tool to its callers and builds the error answer for a call that could
// not be carried out. The spec combines a large input schema, an output schema, sample calls and a
// long usage text, and the limits and field names stated in one of these recur in the others, so
// they have to change together. The failure path finds the edit list under either of its two
// accepted names, turns each entry into an error row, collects the card ids it can read and passes
// both to a shared envelope builder.
constexpr const char* publicFunctionsDescription = "Replace the html card's public-function contract offered in the Tolvin action composer. "
                                                   "Each entry must declare id, name, js_function, and parameters; implement the handler at `window.TolvinPublicFunctions[js_function]`. "
                                                   "Use parameter.value_options for finite string arguments that should autocomplete cleanly.";

// Accepts a call that carries exactly one of edits and cards: the closing oneOf fails when both
// keys are present, since both branches then match, and fails when neither is. Inside edits only
// card_id is required, which is what makes a patch sparse, as an omitted field is simply not part
// of the request. The field list is spelled out under edits alone, while cards entries are
// described only as objects, so a new edit field is added in one place.
AnyCodableValue inputSchema()
{
    // Parsed once, on the first call. For the nullable enums position and match_mode, null appears
    // both in the type list and in the enum, because JSON Schema applies the two keywords
    // independently and an explicit null would otherwise fail the enum. Limits such as 9..28 for
    // table_font_size are written in description text and not as minimum and maximum keywords, so
    // a check by keyword alone does not apply them. The public_functions reference is filled from
    // the list after the text, using the description constant above.
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "cards": {
                "type": "array",
                "description": "Alias of `edits` for symmetry with create_cards. Accepts the same edit objects. Do not send both `cards` and `edits`.",
                "items": { "type": "object" }
            },
            "edits": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "card_id": { "type": "string" },
                        "title": { "type": "string" },
                        "summary": { "type": "string" },
                        "note": { "type": "string" },
                        "item_url": {
                            "type": "string",
                            "description": "Top-level sparse patch field for item-card URL edits. Do not nest under content/item. Optional. When item_source=local, must be file://, absolute local path, project-relative path, or existing legacy resources/..."
                        },
                        "item_source": {
                            "type": "string",
                            "enum": ["remote", "local"],
                            "description": "Only for item cards. Defaults to existing value. local requires local path URLs when item_url is set."
                        },
                        "images": {
                            "type": "array",
                            "items": { "type": "string" },
                            "description": "Set image URLs for item/image cards. Supports http(s), file:// URLs, and absolute local paths."
                        },
                        "markdown": { "type": "string" },
                        "html": {
                            "type": "string",
                            "description": "Set html document/body content for html cards. Keep css body width and height explicit and preserve default light-neutral tokens unless user requests another style."
                        },
                        "css": {
                            "type": "string",
                            "description": "Set css source for html cards. Must explicitly define body width and height. Prefer adaptive internals (flex/grid, %, minmax/clamp) so content reflows on resize. Default style uses #FFFFFF bg, #1A1A1A text, #666/#999 secondary text, #5392F7 accent, 5px card radius, 12px base spacing."
                        },
                        "js": { "type": "string", "description": "Set javascript source for html cards." },
                        "source_edits": {
                            "type": "array",
                            "description": "Incremental source edits for html cards. Applied sequentially to target html/css/js/persisted_state. Must be an array of operation objects (not an object keyed by html/css/js).",
                            "items": {
                                "type": "object",
                                "properties": {
                                    "target": { "type": "string", "enum": ["html", "css", "js", "persisted_state"] },
                                    "operation": { "type": "string", "enum": ["replace_range", "insert", "find_replace"] },
                                    "start": { "type": ["integer", "null"], "description": "UTF-16 start offset for replace_range." },
                                    "end": { "type": ["integer", "null"], "description": "UTF-16 end offset (exclusive) for replace_range." },
                                    "content": { "type": ["string", "null"], "description": "Content used by replace_range and insert." },
                                    "position": {
                                        "type": ["string", "null"],
                                        "enum": ["start", "end", "offset", "before_anchor", "after_anchor", null],
                                        "description": "Insert position. Defaults to end."
                                    },
                                    "offset": { "type": ["integer", "null"], "description": "UTF-16 insert offset when position=offset." },
                                    "anchor": { "type": ["string", "null"], "description": "Literal anchor string for before_anchor/after_anchor insert." },
                                    "occurrence": { "type": ["integer", "null"], "description": "1-based occurrence for insert anchor or find_replace target match." },
                                    "find": { "type": ["string", "null"], "description": "Pattern to search for in find_replace." },
                                    "replace": { "type": ["string", "null"], "description": "Replacement text/template for find_replace." },
                                    "match_mode": {
                                        "type": ["string", "null"],
                                        "enum": ["literal", "regex", null],
                                        "description": "find_replace matching mode; default literal."
                                    },
                                    "case_sensitive": { "type": ["boolean", "null"], "description": "Case sensitivity for literal/regex matches. Default true." },
                                    "replace_all": { "type": ["boolean", "null"], "description": "When true, find_replace updates all matches." },
                                    "expected_matches": { "type": ["integer", "null"], "description": "Guardrail: fail if the number of matches differs." }
                                },
                                "required": ["target", "operation"]
                            }
                        },
                        "allow_remote_assets": { "type": "boolean", "description": "Set whether html cards can load remote http(s) subresources." },
                        "persisted_state": { "type": "string", "description": "Set html card persisted runtime state JSON (`window.TolvinState`)." },
                        "public_functions": { "$ref": "public_functions" },
                        "size": {
                            "type": "object",
                            "description": "Optional direct size override for html cards. Width/height must be explicit and >= html minimum size.",
                            "properties": {
                                "width": { "type": "number" },
                                "height": { "type": "number" }
                            },
                            "required": ["width", "height"]
                        },
                        "rich_text_style": {
                            "type": "object",
                            "properties": {
                                "background": {
                                    "type": "object",
                                    "properties": {
                                        "mode": { "type": "string", "enum": ["set", "clear"] },
                                        "red": { "type": "number" },
                                        "green": { "type": "number" },
                                        "blue": { "type": "number" },
                                        "opacity": { "type": "number" }
                                    }
                                },
                                "font": {
                                    "type": "object",
                                    "properties": {
                                        "family": { "type": "string" },
                                        "size": { "type": "number" },
                                        "bold": { "type": "boolean" },
                                        "italic": { "type": "boolean" },
                                        "underline": { "type": "boolean" }
                                    }
                                }
                            }
                        },
                        "group_style": {
                            "type": "object",
                            "description": "Style patch for folder/group card background.",
                            "properties": {
                                "color": {
                                    "type": "string",
                                    "description": "Group background color as hex (#RRGGBB or #RRGGBBAA). Preset names like gray, warmGray, blue, lightBlue, green, mint, yellow, orange, pink, purple, white, transparent are also accepted."
                                },
                                "appearance": { "type": "string", "enum": ["transparent", "opaque"] }
                            }
                        },
                        "move_to": {
                            "type": "object",
                            "description": "Move target center coordinates. Works for any card type, including groups/folders.",
                            "properties": {
                                "x": { "type": "number" },
                                "y": { "type": "number" }
                            },
                            "required": ["x", "y"]
                        },
                        "parent_id": {
                            "type": "string",
                            "description": "Set parent container for the card. Use a folder/group card UUID, or use root/board/none to move card to board root. Multiple parent_id edits are batched per target parent; assigning to horizontal/vertical groups triggers size-aware stack reflow."
                        },
                        "row_action": { "type": "string", "enum": ["upsert", "append", "update", "remove"] },
                        "row_target": { "type": "string", "enum": ["row_items", "available_fields", "hidden_row_items"] },
                        "row_item": {
                            "type": "object",
                            "description": "Row payload for item cards. type selects a nested payload object: key_value, expandable_list, todo, or rating.",
                            "properties": {
                                "label": { "type": "string" },
                                "type": { "type": "string", "enum": ["key_value", "expandable_list", "todo", "rating"] },
                                "key_value": {
                                    "type": "object",
                                    "properties": { "value": { "type": "string" } }
                                },
                                "expandable_list": {
                                    "type": "object",
                                    "properties": {
                                        "items": { "type": "array", "items": { "type": "string" } },
                                        "is_expanded": { "type": "boolean" }
                                    }
                                },
                                "todo": {
                                    "type": "object",
                                    "properties": { "is_checked": { "type": "boolean" } }
                                },
                                "rating": {
                                    "type": "object",
                                    "properties": { "value": { "type": "integer" } }
                                }
                            },
                            "required": ["label", "type"]
                        },
                        "table_cell": {
                            "type": "object",
                            "properties": {
                                "row_index": { "type": "integer" },
                                "column_index": { "type": "integer" },
                                "column_name": { "type": "string" },
                                "value": { "type": "string" }
                            }
                        },
                        "table_row": {
                            "type": "object",
                            "properties": {
                                "action": { "type": "string", "enum": ["insert", "append", "delete", "move", "update"] },
                                "row_index": { "type": "integer" },
                                "to_index": { "type": "integer" },
                                "values": { "type": "array", "items": { "type": "string" } }
                            }
                        },
                        "table_column": {
                            "type": "object",
                            "properties": {
                                "action": { "type": "string", "enum": ["insert", "append", "delete", "move", "update"] },
                                "column_index": { "type": "integer" },
                                "to_index": { "type": "integer" },
                                "name": { "type": "string" },
                                "values": { "type": "array", "items": { "type": "string" } }
                            }
                        },
                        "table_font_size": { "type": "number", "description": "Per-table font size in points. Range: 9..28." }
                    },
                    "required": ["card_id"]
                }
            }
        },
        "oneOf": [
            { "required": ["edits"] },
            { "required": ["cards"] }
        ]
    })json",
        { { "public_functions", WorkspaceRuntimeToolContracts::htmlPublicFunctionsSchema(publicFunctionsDescription) } });
    // The static is const, so returning it by value cannot move its content out, and the next call
    // finds the schema intact.
    return schema;
}

// Describes the answer to an edit call, both the per-card rows and the totals. The failure payload
// below has to fit the same shape: its rows carry the four required keys card_id, status, message
// and changed, plus the optional request_index. A key added to a required list here therefore has
// to be added to that payload or come from the envelope it is passed to.
AnyCodableValue outputSchema()
{
    // Three names are referenced in the text and the list after it supplies a schema for each. Two
    // of them sit at the top level, while compile_diagnostic is used deep inside the result rows
    // as the item type of diagnostics. That field may be null and is not required, so a row for a
    // card without diagnostics can leave it out.
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "results": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "request_index": { "type": ["integer", "null"] },
                        "card_id": { "type": "string" },
                        "status": { "type": "string" },
                        "message": { "type": "string" },
                        "changed": { "type": "boolean" },
                        "requested_coordinates": { "type": "object" },
                        "applied_coordinates": { "type": "object" },
                        "in_bounds_after_create": { "type": "boolean" },
                        "diagnostics": { "type": ["array", "null"], "items": { "$ref": "compile_diagnostic" } }
                    },
                    "required": ["card_id", "status", "message", "changed"]
                }
            },
            "mutation": {
                "type": "object",
                "properties": {
                    "attempted": { "type": "integer" },
                    "succeeded": { "type": "integer" },
                    "failed": { "type": "integer" },
                    "changed_count": { "type": "integer" },
                    "changed_any": { "type": "boolean" }
                },
                "required": ["attempted", "succeeded", "failed", "changed_count", "changed_any"]
            },
            "mutation_outcome": { "$ref": "mutation_outcome" },
            "project_checkpoint_ref": { "$ref": "checkpoint_ref" }
        },
        "required": ["results", "mutation", "mutation_outcome", "project_checkpoint_ref"]
    })json",
        {
            { "compile_diagnostic", WorkspaceRuntimeToolContracts::workspaceCompileDiagnosticSchema() },
            { "mutation_outcome", WorkspaceMutationContractSchemas::mutationOutcomeSchema() },
            { "checkpoint_ref", WorkspaceMutationContractSchemas::checkpointRefSchema() },
        });
    // Hands out the stored schema by value, as the input schema does, so a caller that changes its
    // result does not alter what later callers receive.
    return schema;
}

// Wraps one patch in the call form that the input schema expects, so that each sample below is a
// complete set of arguments and not a bare edit object. A patch holding card_id and markdown
// becomes an object whose edits key holds an array with that one patch.
AnyCodableValue singleEdit(JsonObject edit)
{
    // The braces nest with meaning: the outer pair opens the object, the next one forms a single
    // key and value entry, and JsonArray makes the value a list even though it holds one element.
    // Without the array the sample would break the schema, which types edits as an array.
    return JsonObject { { "edits", JsonArray { std::move(edit) } } };
}

// Builds the sample calls anew each time, without the static cache that the schemas use. Each
// sample goes through singleEdit and so uses the canonical edits key, not the cards alias. Ids
// such as CARD_ID are placeholders for the reader to replace.
JsonArray examples()
{
    return {
        singleEdit({ { "card_id", "CARD_ID" }, { "markdown", "## Updated notes\n- Tightened copy\n- Added CTA" } }),
        singleEdit({ { "card_id", "CARD_ID" }, { "item_source", "local" }, { "item_url", "resources/docs/brief.pdf" }, { "note", "Board-local source file." } }),
        singleEdit({
            { "card_id", "CARD_ID" },
            { "row_action", "append" },
            { "row_target", "row_items" },
            { "row_item", JsonObject {
                              { "label", "Highlights" },
                              { "type", "expandable_list" },
                              { "expandable_list", JsonObject { { "items", JsonArray { "24h battery", "USB-C", "Matte finish" } }, { "is_expanded", true } } },
                          } },
        }),
        singleEdit({
            { "card_id", "CARD_ID" },
            { "row_action", "upsert" },
            { "row_target", "row_items" },
            { "row_item", JsonObject { { "label", "QA Ready" }, { "type", "todo" }, { "todo", JsonObject { { "is_checked", true } } } } },
        }),
        singleEdit({ { "card_id", "CARD_ID" }, { "table_cell", JsonObject { { "row_index", 2 }, { "column_name", "Status" }, { "value", "Blocked" } } } }),
        singleEdit({
            { "card_id", "CARD_ID" },
            { "source_edits", JsonArray { JsonObject {
                                  { "target", "html" },
                                  { "operation", "find_replace" },
                                  { "find", "Old Title" },
                                  { "replace", "New Title" },
                                  { "expected_matches", 1 },
                              } } },
        }),
        singleEdit({ { "card_id", "GROUP_CARD_ID" }, { "group_style", JsonObject { { "appearance", "opaque" }, { "color", "lightBlue" } } } }),
        singleEdit({ { "card_id", "CARD_ID" }, { "parent_id", "GROUP_CARD_UUID" }, { "move_to", JsonObject { { "x", 24000.0 }, { "y", 18600.0 } } } }),
    };
}

// The compiler joins these adjacent literals into one string with nothing between them, so each
// piece but the last ends in a space, and a new sentence needs the same or it runs into its
// neighbour. The text restates facts from the input schema, among them the row payload names, the
// source_edits operations and the 9..28 font range, and nothing ties the two together at compile
// time. A change to either has to be carried over by hand.
constexpr const char* notes
    = "For item-card URL edits, `item_url` is the top-level sparse patch field; do not nest URL changes under `content.item` or any payload wrapper. "
      "Canonical top-level field is `edits`; `cards` is accepted as an alias for symmetry with create_cards, but do not send both in one request. "
      "The item-card row API is `row_action` + optional `row_target` + `row_item`: append, upsert, update, or remove rows on item cards (type `item`, the same link-style card that may appear elsewhere in the app as `link`). "
      "row_item payloads are nested by type: key_value.value, expandable_list.items/is_expanded, todo.is_checked, rating.value. "
      "Table edits use 1-based indices. table_cell supports column_index or column_name. "
      "table_row and table_column insert, append, delete, move, or update rows and columns; table_font_size (9..28) sets the per-table font size. "
      "item_source is remote or local; use local for file-backed links. "
      "If item url is empty, URL/path validation is skipped. "
      "`images` sets item/image card images from http(s) URLs, file:// URLs, absolute local paths, project-relative local paths, or existing legacy board-relative `resources/...` paths. "
      "SVG image urls are supported and are rasterized to PNG resources before final validation/storage. "
      "Update rich_text bodies with `markdown`; `rich_text_style` patches background and font styling. "
      "For html cards, prefer source_edits for incremental changes and full html/css/js fields for broad rewrites; allow_remote_assets, persisted_state, public_functions, and size remain top-level fields. "
      "For html edit requests, first inspect `get_card_content` with html.fields including `public_functions`, and reuse or preserve a suitable existing public function instead of adding a duplicate one-off action or a narrow literal edit path. "
      "If none fits and the manipulation is repeatable, add a new parameterized `public_functions` entry keyed to the user-controlled dimension (theme, title level, section index, multiplier, and similar). "
      "source_edits is sequential and deterministic: operations are replace_range, insert, and find_replace with target html|css|js|persisted_state. source_edits must be an array of operations, never an object map by source type. "
      "Use expected_matches to guard find_replace precision; mismatch errors include line/column/snippet hints when possible. "
      "For large sources, page through get_card_content type_options.html.source_range and feed the returned UTF-16 offsets into replace_range. "
      "Board-local assets inside html must use canonical tolvin-resource://resources/<percent-encoded-relative-path>. Hostless tolvin-resource URLs, file:// URLs, absolute local paths, and raw resources/... paths are rejected. "
      "Set background color in html/css (`body { background: ... }`). "
      "Default HTML-card style (when user does not request a style): light neutral tokens `--bg:#FFFFFF`, `--text:#1A1A1A`, `--text-secondary:#666666`, `--text-tertiary:#999999`, `--border:rgba(0,0,0,0.07)`, `--accent:#5392F7`; primary radius 5px (compact 3px, grouped sections 8px); base spacing 12px (tight rows 6px); subtle shadow (`0 2px 8px rgba(0,0,0,0.1)`); system sans body text with Roboto Serif reserved for display headings. "
      "Keep the explicit html/body size lock, but make inner layout fluid (flex/grid, %, minmax/clamp, max-width:100%, height:auto) so content reflows when the html card is resized. "
      "HTML body sizing is deterministic on edits: css is always locked to explicit html/body width and height based on known container size (or explicit size override). Do not leave only one body dimension set. "
      "Avoid viewport root sizing (`100vh`/`100vw`) unless explicitly requested. "
      "HTML card JavaScript has no board tool bridge (`window.tolvin` is undefined), so do not author in-card scripts that call workspace tools. "
      "For html runtime memory across relaunch, use `window.TolvinState.get()`/`window.TolvinState.set(nextState)` to read and write persisted_state. "
      "Actions offered in the Tolvin action composer are declared in `public_functions` and implemented at `window.TolvinPublicFunctions[js_function]`; handlers receive one object argument keyed by declared parameter names. "
      "group_style changes group/folder appearance and color. "
      "parent_id moves existing cards into a folder/group container (or root/board/none for board root). "
      "Multiple parent_id edits are applied as grouped batches per target parent for deterministic reflow. "
      "In auto-layout groups (folder_layout=horizontal|vertical), parent_id triggers size-aware stack reflow; prefer it over manual move_to for child spacing. "
      "For existing visual groups where placement/reflow matters, prefer `group_cards.add_to_group` over raw `parent_id`. "
      "move_to {x,y} repositions any card by its center point when explicit manual placement is requested. "
      "Send sparse patches: include only fields that should change, and do not resend unchanged large html/css/js payloads. "
      "Output includes `mutation_outcome` + `project_checkpoint_ref` for compact state-aware continuation logic.";

// The edit objects of the arguments: `edits` when present (whatever it holds), else the
// `cards` alias.
std::vector<JsonObject> editRequestEntries(const AnyCodableValue* input)
{
    // Kept in a named local because find returns pointers, and the object they are looked up in
    // has to stay alive until arrayEntries has read through them.
    const JsonObject arguments = RuntimeBridgeFailureValues::objectValue(input);
    // The test is for the key, not for usable content. A call with an empty edits list and a
    // filled cards list stops here, and the cards entries are not looked at, so the payload
    // reports on edits alone.
    if (const AnyCodableValue* edits = arguments.find("edits"))
        return RuntimeBridgeFailureValues::arrayEntries(edits);
    // Reached only when edits is absent. The alias goes through the same conversion, so a call
    // made with cards gets rows, indices and targets of the same form as one made with edits.
    if (const AnyCodableValue* cards = arguments.find("cards"))
        return RuntimeBridgeFailureValues::arrayEntries(cards);
    // With neither key there is nothing to report on a per-card basis. The payload then has an
    // empty results list and an attempted count of 0, but still carries the message and error code
    // through the envelope.
    return {};
}

} // namespace

// Gathers the pieces defined above into the spec for edit_cards. The schemas come from their
// caches and the samples are built for this call, so the spec returned is the caller's own and can
// be changed or moved from without touching later ones.
AgentToolSpec WorkspaceRuntimeToolContracts::editCardsSpec()
{
    // The member names and the helpers in this file share spellings, so in a line such as .notes =
    // notes the left side is the spec's member and the right side is the constant above.
    // Designated initializers must follow the order in which the members are declared, so a new
    // field goes at its declared place and not simply at the end.
    return {
        .name = "edit_cards",
        .summary = "Edit one or more cards in the current board with sparse explicit patches.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::nullopt,
        .examples = examples(),
        .notes = notes,
        .execution = AgentToolExecutionMode::serial,
    };
}

// Answers a failed edit call in the shape of a normal result, so that each edit entry read from
// the call gets its own error row. It works only from the arguments: the entries are picked out,
// one pass over them fills the rows and the target ids together, and the envelope builder adds the
// error code, the message and the counts. No card is looked up, so an id that matches no card is
// reported like any other.
AnyCodableValue WorkspaceRuntimeToolContracts::editCardsRuntimeBridgeFailurePayload(const AnyCodableValue* input,
    const std::optional<std::string>& errorCode, std::string message)
{
    using Values = RuntimeBridgeFailureValues;
    // This list sets the number of rows, the request indices and the attempted count, so the three
    // agree whichever of the two argument names the caller used.
    const std::vector<JsonObject> entries = editRequestEntries(input);
    // Kept apart from the rows because the two can differ in length: an entry without a readable
    // card_id still gets a row but adds no target.
    std::vector<std::string> targets;
    JsonArray results;
    // The final size is known, as the loop adds exactly one row per entry.
    results.reserve(entries.size());
    // An index loop is used because the position itself goes into the answer. It counts from 0,
    // unlike the table indices in the edit fields, which count from 1.
    for (size_t index = 0; index < entries.size(); ++index) {
        // The id comes from caller input that may not fit the schema, so the result is tested
        // before use and a missing id does not end the loop.
        const auto cardID = Values::scalarString(entries[index].find("card_id"));
        // Take three entries of which the second has no card_id: the answer has three rows and an
        // attempted count of 3, but two targets. Ids are not made unique, so two edits of the same
        // card list it twice.
        if (cardID)
            targets.push_back(*cardID);
        // The row keeps card_id even when none was read, with an empty string in its place,
        // because the output schema requires the key and types it as a string. request_index then
        // still tells the caller which entry is meant. The message is copied into each row, since
        // the next row and the envelope need it again. changed is false to match the error status.
        results.push_back(JsonObject {
            { "request_index", static_cast<int64_t>(index) },
            { "card_id", cardID.value_or("") },
            { "status", "error" },
            { "message", message },
            { "changed", false },
        });
    }
    // The message can be moved here because the loop has already made its copies, and members in a
    // braced list are initialized in order with none after it reading the message. The attempted
    // count uses entries and not targets, so entries without an id are counted as well. extra
    // stays empty because, unlike delete_cards, the edit output has no persistence field to fill.
    return Values::mutationFailureEnvelope({
        .errorCode = errorCode,
        .message = std::move(message),
        .attempted = static_cast<int64_t>(entries.size()),
        .targetCardIDs = std::move(targets),
        .resultKey = "results",
        .resultValue = std::move(results),
        .extra = {},
    });
}

} // namespace tolvin
