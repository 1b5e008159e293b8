// The create_cards contract of WorkspaceRuntimeToolContracts: its spec and the payload
// that answers a call the live board could not answer.
#include "Agent/Workspace/Contracts/WorkspaceRuntimeToolContracts.hpp"

#include "Agent/ContractSchemaText.hpp"
#include "Agent/Workspace/Contracts/RuntimeBridgeFailureValues.hpp"
#include "Agent/Workspace/Contracts/WorkspaceMutationContractSchemas.hpp"

namespace tolvin {

namespace {

// This text is passed to htmlPublicFunctionsSchema when inputSchema is built. Adjacent literals
// join with nothing between them, so the space that ends a piece is what separates the sentences.
// The rule that js_function is the key under window.TolvinPublicFunctions is stated again in
// notes, so a change to that naming has to be made in both places.
constexpr const char* publicFunctionsDescription = "Optional HTML public functions exposed to the Tolvin action composer. "
                                                   "Each entry must declare id, name, js_function, and parameters; implement the runtime handler at `window.TolvinPublicFunctions[js_function]`. "
                                                   "Use parameter.value_options for finite string arguments that should autocomplete cleanly.";

// Describes the arguments of a call. Only cards is required at the top level and only type within
// a card; rules that depend on the card type appear solely as description text. For example,
// {"cards": [{"type": "html"}]} satisfies the required lists although size is described as
// required for html cards. Number ranges work the same way: grid_columns is declared as a plain
// integer, and 2..5 is only mentioned in its description. Code that handles a request therefore
// can't take a schema match as proof that these rules hold.
AnyCodableValue inputSchema()
{
    // Parsed on the first call and kept, since the text is the same for every caller.
    // Initialisation of a function-local static is thread-safe, and if it throws, the next call
    // tries again. The "$ref" value is a plain name rather than a JSON pointer: it has to equal a
    // key in the list given as the second argument, so rename both together. The raw string ends
    // only at the closing parenthesis followed by the json delimiter and a quote, which is why
    // quotes and parentheses inside need no escaping.
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "cards": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "type": {
                            "type": "string",
                            "enum": ["item", "image", "chat", "rich_text", "folder", "table", "html", "browser", "video"],
                            "description": "Card type. Use `item` for the link-style card shown elsewhere in the app as `link` and persisted on disk as payload.type=`link`. Default to `item` for URLs, online sources, local files/paths, concrete entities, products, articles, profiles, posts, recipes, tools, competitors, options, and other itemizable references. Use `browser` when the user's intent is to open/navigate a URL or localhost app as a live tab card. Use `rich_text` only for prose-first synthesis, narrative copy, instructions, or truly unstructured notes."
                        },
                        "title": { "type": "string" },
                        "summary": { "type": "string" },
                        "url": {
                            "type": "string",
                            "description": "Top-level URL/path field on each cards[] item. Do not nest under content/item. Browser cards: optional web URL; bare localhost/loopback addresses become http, bare domains become https. Image cards: http(s), file://, absolute local paths, project-relative local paths, or existing legacy resources/... . Item cards: optional; when provided with item_source=remote it's validated, and with item_source=local it must be a local path."
                        },
                        "item_source": {
                            "type": "string",
                            "enum": ["remote", "local"],
                            "description": "Preferred source selector for item cards. Defaults to remote. Use local for board/local file links."
                        },
                        "note": {
                            "type": "string",
                            "description": "Optional short description (1-3 sentences). For remote item cards, prefer mapping fetched metadata into note and keep structured properties in row_items."
                        },
                        "row_items": {
                            "type": "array",
                            "description": "Structured item properties. Supports typed payloads: key_value, expandable_list, todo, rating.",
                            "items": {
                                "type": "object",
                                "properties": {
                                    "label": { "type": "string" },
                                    "type": { "type": "string", "enum": ["key_value", "expandable_list", "todo", "rating"] },
                                    "key_value": {
                                        "type": "object",
                                        "properties": { "value": { "type": "string" } },
                                        "required": ["value"]
                                    },
                                    "expandable_list": {
                                        "type": "object",
                                        "properties": {
                                            "items": { "type": "array", "items": { "type": "string" } },
                                            "is_expanded": { "type": "boolean" }
                                        },
                                        "required": ["items", "is_expanded"]
                                    },
                                    "todo": {
                                        "type": "object",
                                        "properties": { "is_checked": { "type": "boolean" } },
                                        "required": ["is_checked"]
                                    },
                                    "rating": {
                                        "type": "object",
                                        "properties": { "value": { "type": "integer" } },
                                        "required": ["value"]
                                    }
                                },
                                "required": ["label", "type"]
                            }
                        },
                        "images": {
                            "type": "array",
                            "items": { "type": "string" },
                            "description": "Representative image URLs for item cards. Supports http(s), file:// URLs, and absolute local paths. Prefer preview/OG images returned by fetch_url or extract_social_post_preview when visuals matter."
                        },
                        "markdown": {
                            "type": "string",
                            "description": "Rich text body for rich_text cards. Use only for prose-first synthesis, narrative copy, instructions, or truly unstructured notes; itemizable sources/entities should use type=`item` with note/row_items instead."
                        },
                        "html": {
                            "type": "string",
                            "description": "HTML body/content for html cards. Pair with css that explicitly sets body width and height and default light-neutral tokens unless user requests a different style."
                        },
                        "css": {
                            "type": "string",
                            "description": "CSS text for html cards. Must explicitly set body width and height to match card size intent. Prefer adaptive internals (flex/grid, %, minmax/clamp) so content reflows on resize. Default style uses #FFFFFF bg, #1A1A1A text, #666/#999 secondary text, #5392F7 accent, 5px card radius, 12px base spacing."
                        },
                        "js": {
                            "type": "string",
                            "description": "Optional JavaScript text for html cards. Defaults to empty string when omitted."
                        },
                        "allow_remote_assets": {
                            "type": "boolean",
                            "description": "Whether http(s) remote assets are allowed for html cards. Defaults to true."
                        },
                        "persisted_state": {
                            "type": "string",
                            "description": "Optional JSON string for html card persisted runtime state (`window.TolvinState`)."
                        },
                        "public_functions": { "$ref": "public_functions" },
                        "size": {
                            "type": "object",
                            "description": "Required for html cards and optional for browser cards. Direct card size with explicit width/height; html/body dimensions are locked to match for html.",
                            "properties": {
                                "width": { "type": "number" },
                                "height": { "type": "number" }
                            },
                            "required": ["width", "height"]
                        },
                        "messages": {
                            "type": "array",
                            "items": {
                                "type": "object",
                                "properties": {
                                    "role": { "type": "string" },
                                    "text": { "type": "string" }
                                },
                                "required": ["role", "text"]
                            }
                        },
                        "table_columns": { "type": "array", "items": { "type": "string" } },
                        "table_rows": { "type": "array", "items": { "type": "array", "items": { "type": "string" } } },
                        "shows_row_headers": { "type": "boolean" },
                        "table_font_size": {
                            "type": "number",
                            "description": "Optional per-table font size in points. Range: 9..28. Default: 15."
                        },
                        "folder_layout": { "type": "string", "enum": ["freeform", "horizontal", "vertical", "grid"] },
                        "grid_columns": {
                            "type": "integer",
                            "description": "Optional fixed column count for folder_layout=grid. Range: 2..5."
                        },
                        "folder_node_role": { "type": "string", "enum": ["folder", "group"] },
                        "parent_id": {
                            "type": "string",
                            "description": "Optional parent container UUID. Use an existing folder/group card UUID to create directly inside it, or root/board/none for board root."
                        },
                        "placement": {
                            "type": "object",
                            "properties": {
                                "mode": { "type": "string", "enum": ["auto", "coordinates"] },
                                "coordinates": {
                                    "type": "object",
                                    "properties": {
                                        "x": { "type": "number" },
                                        "y": { "type": "number" }
                                    },
                                    "required": ["x", "y"]
                                }
                            },
                            "required": ["mode"]
                        }
                    },
                    "required": ["type"]
                }
            },
            "auto_group_layout": {
                "type": "string",
                "enum": ["horizontal", "vertical", "grid"],
                "description": "Optional top-level layout for implicit multi-card auto-grouping when all cards use placement.mode=auto. Defaults to horizontal for 8 or fewer created cards, otherwise grid."
            },
            "auto_group_columns": {
                "type": "integer",
                "description": "Optional fixed column count for auto_group_layout=grid. Range: 2..5."
            },
            "idempotency_key": {
                "type": "string",
                "description": "Optional top-level batch idempotency key. Reuse only with the exact same create_cards payload to replay a completed batch instead of duplicating cards after ambiguous retries/timeouts."
            },
            "focus": {
                "type": "boolean",
                "description": "Optional post-create focus/select behavior. When false, preserves current selection/camera."
            }
        },
        "required": ["cards"]
    })json",
        { { "public_functions", WorkspaceRuntimeToolContracts::htmlPublicFunctionsSchema(publicFunctionsDescription) } });
    // Returning by value from a const static copy-constructs the result. It can't be moved out of,
    // so later calls still find the parsed schema in place.
    return schema;
}

// Describes the reply, both for a batch that ran and for one that failed. All nine top-level keys
// are required, including idempotency_key, so a missing key is reported as null and not left out.
// In a result row card_id must be a string while deep_link_url may be null, which decides how a
// row without a card is written. createCardsRuntimeBridgeFailurePayload fills in its part of this
// shape by hand, so a required field added here has to be supplied there as well.
AnyCodableValue outputSchema()
{
    // Six shared fragments are bound by name to the "$ref" entries, and the builder functions that
    // supply them run only once, inside this static's initialiser. point and size each serve two
    // properties, the requested and the applied value, so a change to either fragment alters both.
    // The bound name need not equal the property name: project_checkpoint_ref refers to
    // checkpoint_ref.
    static const AnyCodableValue schema = ContractSchemaText::parse(R"json({
        "type": "object",
        "properties": {
            "created_card_ids": { "type": "array", "items": { "type": "string" } },
            "side_effect_card_ids": {
                "type": "array",
                "items": { "type": "string" },
                "description": "Card IDs changed as side effects of the create operation (for example implicit auto-group containers)."
            },
            "results": {
                "type": "array",
                "items": {
                    "type": "object",
                    "properties": {
                        "request_index": { "type": ["integer", "null"] },
                        "card_id": { "type": "string" },
                        "deep_link_url": {
                            "type": ["string", "null"],
                            "description": "Local Tolvin deep link for the created card. Prefer this over hand-building `tolvin://` URLs."
                        },
                        "status": { "type": "string" },
                        "message": { "type": "string" },
                        "requested_coordinates": { "$ref": "point" },
                        "applied_coordinates": { "$ref": "point" },
                        "requested_size": { "$ref": "size" },
                        "applied_size": { "$ref": "size" },
                        "in_bounds_after_create": { "type": ["boolean", "null"] },
                        "diagnostics": { "type": ["array", "null"], "items": { "$ref": "compile_diagnostic" } }
                    },
                    "required": ["card_id", "deep_link_url", "status", "message"]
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
            "persistence": { "$ref": "persistence" },
            "project_checkpoint_ref": { "$ref": "checkpoint_ref" },
            "idempotency_key": {
                "type": ["string", "null"],
                "description": "Echoes the explicit batch idempotency key when provided."
            },
            "replayed": {
                "type": "boolean",
                "description": "True when this response replays an earlier idempotent create_cards result and no new mutation was applied."
            }
        },
        "required": ["created_card_ids", "side_effect_card_ids", "results", "mutation", "mutation_outcome", "persistence", "project_checkpoint_ref", "idempotency_key", "replayed"]
    })json",
        {
            { "point", WorkspaceRuntimeToolContracts::nullablePointObjectSchema() },
            { "size", WorkspaceRuntimeToolContracts::nullableSizeObjectSchema() },
            { "compile_diagnostic", WorkspaceRuntimeToolContracts::workspaceCompileDiagnosticSchema() },
            { "mutation_outcome", WorkspaceMutationContractSchemas::mutationOutcomeSchema() },
            { "persistence", WorkspaceMutationContractSchemas::persistenceVerificationSchema() },
            { "checkpoint_ref", WorkspaceMutationContractSchemas::checkpointRefSchema() },
        });
    return schema;
}

// Builds one row_items entry for the examples. The type argument is used twice, as the value of
// "type" and as the key that holds the payload, so the two can't drift apart. row("Fit", "rating",
// {value: 4}) gives {label: "Fit", type: "rating", rating: {value: 4}}. The schema requires only
// label and type and doesn't tie the payload key to the type, so this helper is what keeps the
// example rows consistent.
AnyCodableValue row(const char* label, const char* type, AnyCodableValue payload)
{
    return JsonObject { { "label", label }, { "type", type }, { type, std::move(payload) } };
}

// Builds a complete html card for the slide example. heading and body are placed in the markup
// exactly as given, so pass text that is already valid HTML: a literal ampersand or angle bracket
// must be written as an entity. title is stored as a plain value and needs no such care. The
// explicit std::string starts the concatenation, because two C string pointers can't be added.
AnyCodableValue slideCard(const char* title, const char* heading, const char* body)
{
    // The 1600 by 900 size appears twice, as numbers in size and as pixels in the css, and the two
    // have to agree because the notes say the html and body dimensions are locked to size.
    // border-box keeps the 96px padding inside the slide, leaving 1600 - 192 = 1408 by 900 - 192 =
    // 708 for content; without it the main element would grow to 1792 by 1092 and overflow. Remote
    // assets can be off because the markup and css load nothing external. js is left out, which
    // the schema describes as an empty string.
    return JsonObject {
        { "type", "html" },
        { "title", title },
        { "size", JsonObject { { "width", 1600 }, { "height", 900 } } },
        { "html", std::string("<main class=\"slide\"><h1>") + heading + "</h1><p>" + body + "</p></main>" },
        { "css", "html, body { width: 1600px; height: 900px; margin: 0; background: #FFFFFF; color: #1A1A1A; } "
                 ".slide { box-sizing: border-box; width: 100%; height: 100%; padding: 96px; display: flex; flex-direction: column; gap: 24px; font-family: system-ui, sans-serif; } "
                 "h1 { margin: 0; font-size: 64px; } p { margin: 0; font-size: 28px; color: #666666; }" },
        { "allow_remote_assets", false },
    };
}

// Returns whole argument objects, each with its own cards array, and not bare cards, so an agent
// can see where the top-level options belong. The values are rebuilt on each call. Nothing here
// checks them against inputSchema, so after renaming a field or changing an enum there, update
// these samples by hand.
JsonArray examples()
{
    // One card shows all four row_items payload types, each with the fields its schema requires;
    // expandable_list, for instance, needs is_expanded as well as items. url sits directly on the
    // card, as the notes insist. item_source is omitted, so the described default of remote
    // applies.
    AnyCodableValue itemCard = JsonObject {
        { "type", "item" },
        { "title", "Research Toolkit" },
        { "url", "https://github.com/example/research-toolkit" },
        { "note", "Open-source toolkit for collecting, tagging and comparing research sources." },
        { "images", JsonArray { "https://opengraph.example.com/research-toolkit.png" } },
        { "row_items", JsonArray {
                           row("Category", "key_value", JsonObject { { "value", "Developer tool" } }),
                           row("Key Topics", "expandable_list", JsonObject { { "items", JsonArray { "Source capture", "Tagging", "Comparison tables" } }, { "is_expanded", false } }),
                           row("Reviewed", "todo", JsonObject { { "is_checked", false } }),
                           row("Fit", "rating", JsonObject { { "value", 4 } }),
                       } },
    };
    // Each row has two cells to match the two columns. The schema describes rows only as arrays of
    // strings and doesn't tie their length to table_columns, so the match has to be kept by
    // whoever edits the sample. The font size of 15 is the documented default and lies within
    // 9..28.
    AnyCodableValue tableCard = JsonObject {
        { "type", "table" },
        { "title", "Research Matrix" },
        { "table_font_size", 15 },
        { "table_columns", JsonArray { "Option", "Notes" } },
        { "table_rows", JsonArray { JsonArray { "Option A", "Fast setup" }, JsonArray { "Option B", "Lower cost" } } },
    };
    // parent_id names a container that is already on the board. The card schema has no id field
    // for the caller to set, so a card can't point at a sibling from the same batch: the group has
    // to exist before this request is sent.
    AnyCodableValue groupedNote = JsonObject {
        { "type", "rich_text" },
        { "title", "Grouped Note" },
        { "markdown", "Key takeaways from the grouped research." },
        { "parent_id", "GROUP_CARD_UUID" },
    };
    // The url is a loopback host and port without a scheme, a form the schema accepts for browser
    // cards and describes as becoming http, whereas a bare domain becomes https. size is optional
    // here, unlike for html cards, but when it is given both width and height are required.
    AnyCodableValue browserCard = JsonObject {
        { "type", "browser" },
        { "title", "Local App Preview" },
        { "url", "127.0.0.1:3000" },
        { "size", JsonObject { { "width", 1100 }, { "height", 760 } } },
    };
    // folder_node_role and folder_layout are separate choices: the role makes this a visual group
    // rather than a navigation folder, and the layout only says how its children are arranged.
    // grid_columns is left out because it applies to the grid layout alone.
    AnyCodableValue folderCard = JsonObject {
        { "type", "folder" },
        { "title", "Research Cluster" },
        { "folder_node_role", "group" },
        { "folder_layout", "horizontal" },
    };
    // Each card above is moved into exactly one request and must not be read afterwards. The first
    // request shows where the idempotency key goes, and the folder request shows focus set to
    // false to keep the current selection and camera. The last one is the multi-card case that
    // auto_group_layout is meant for: its two cards give no placement, so they count as auto, and
    // with 2 cards the default would be horizontal, which the explicit vertical replaces.
    return {
        JsonObject { { "idempotency_key", "research-toolkit-batch-v1" }, { "auto_group_layout", "horizontal" }, { "cards", JsonArray { std::move(itemCard) } } },
        JsonObject { { "auto_group_layout", "horizontal" }, { "cards", JsonArray { std::move(tableCard) } } },
        JsonObject { { "cards", JsonArray { std::move(groupedNote) } } },
        JsonObject { { "cards", JsonArray { std::move(browserCard) } } },
        JsonObject { { "focus", false }, { "cards", JsonArray { std::move(folderCard) } } },
        JsonObject {
            { "auto_group_layout", "vertical" },
            { "cards", JsonArray {
                           slideCard("Slide 1 - Research Snapshot", "Research Snapshot", "Three signals worth acting on this quarter."),
                           slideCard("Slide 2 - Supporting Evidence", "Supporting Evidence", "Sources, figures and open questions behind the snapshot."),
                       } },
        },
    };
}

// Guidance text placed in the spec; it enforces nothing itself. The pieces form a single literal,
// so every piece but the last ends in a space, and dropping one would run two sentences together.
// Several limits repeat what inputSchema says and must change with it: font size 9-28 with default
// 15, grid columns 2..5, and the auto-group default, where 8 created cards still give horizontal
// and 9 give grid. Other rules, such as failing on a 404 or 410 status, are stated only here, so
// removing a sentence can remove the agent's only notice of a rule.
constexpr const char* notes
    = "Card type selection: default to type=`item` when a cards[] entry represents a URL, online source, local file/path, concrete entity, product, article, profile, post, recipe, tool, competitor, option, or other reference that can be itemized. "
      "Use rich_text only for prose-first synthesis, narrative copy, instructions, or truly unstructured notes. "
      "For item cards, `url` is a top-level field on each `cards[]` entry; do not nest it under `content.item` or any payload wrapper. "
      "create_cards also supports an optional top-level `idempotency_key` for exact-batch replay. "
      "Reuse the same key only with the exact same payload; if create_cards times out or returns an ambiguous bridge failure, do not blindly resend changed arguments. "
      "Reuse the same `idempotency_key` for an exact retry before changing arguments. "
      "For remote URL-backed item cards, prefer `fetch_url` first (or `extract_social_post_preview` for X/Reddit/YouTube) and map returned metadata into `title`, concise `note`, representative `images`, and structured `row_items`. "
      "Provide explicit fields. "
      "For item/image/browser cards, url is optional for items and browser cards and required for images. "
      "Item cards use type=`item`; these are the same link-style cards that may appear elsewhere in the app or persisted payloads as `link`. "
      "Browser cards use type=`browser`; use them when the user asks to open a URL/localhost in Tolvin or when a live navigable page is the best medium for an interactive app/result. "
      "Browser url accepts http(s), bare localhost/loopback, or bare domains, and rejects unsupported schemes. "
      "Item cards support item_source (remote|local), default remote; use item_source=local for file-backed links. "
      "If item url is omitted, URL validation is skipped. "
      "Image urls may be http(s), file:// URLs, absolute local paths, project-relative local paths, or existing legacy board-relative `resources/...` paths. "
      "SVG image urls are supported and are rasterized to PNG resources before final validation/storage. "
      "For rich_text cards, use markdown for body content. "
      "For html cards, provide html/css with allow_remote_assets; js is optional and defaults to empty string when omitted. "
      "board-local assets inside html must use canonical tolvin-resource://resources/<percent-encoded-relative-path>. "
      "Hostless tolvin-resource URLs, file:// URLs, absolute local paths, and raw resources/... paths are rejected. "
      "For html cards, set background color in html/css (`body { background: ... }`). "
      "Default HTML-card style (when user does not request a style): light neutral tokens `--bg:#FFFFFF`, `--text:#1A1A1A`, `--text-secondary:#666666`, `--text-tertiary:#999999`, `--border:rgba(0,0,0,0.07)`, `--accent:#5392F7`; primary radius 5px (compact 3px, grouped sections 8px); base spacing 12px (tight rows 6px); subtle shadow (`0 2px 8px rgba(0,0,0,0.1)`); system sans body text with Roboto Serif reserved for display headings. "
      "Strongly prefer adaptive internals: keep explicit html/body size lock, but make inner layout fluid (flex/grid, %, minmax/clamp, max-width:100%, height:auto) so content reflows when the html card is resized. "
      "HTML body sizing is deterministic: create_cards requires size {width,height}, and html/body dimensions are locked to those same pixel values at creation. "
      "Do not leave only one body dimension set. "
      "Avoid viewport root sizing (`100vh`/`100vw`) unless explicitly requested. "
      "HTML card JavaScript has no board tool bridge (`window.tolvin` is undefined), so do not author in-card scripts that call workspace tools. "
      "For html runtime memory across relaunch, use `window.TolvinState.get()`/`window.TolvinState.set(nextState)` and optionally seed `persisted_state` on creation. "
      "To expose HTML-local actions in the Tolvin action composer, declare `public_functions` and implement matching handlers under `window.TolvinPublicFunctions[<js_function>]`; handlers receive one object argument keyed by declared parameter names. "
      "Prefer parameterized public functions for repeatable edit dimensions like theme, title level, section index, or scale, rather than one-off literal-only behaviors. "
      "If the card concept clearly implies future in-card edits, create those public functions up front so later edit requests can reuse the explicit contract instead of rewriting html/css/js ad hoc. "
      "For slide-style html cards, set direct card size with size {width,height}; create_cards enforces html/body size to match the card. "
      "size is required for html cards and optional for browser cards. "
      "For table cards, table_font_size is optional (default 15, allowed range 9-28). "
      "Remote item-card URL validation is enforced only when a remote url is provided; non-http(s), hard invalid HTTP statuses (404/410) surfaced by background capture, or unreadable captures fail creation. "
      "For item cards, keep note to a concise 1-3 sentence overview and put structured properties (stage, founders, location, pricing, etc.) in row_items. "
      "row_items supports typed payloads: key_value.value, expandable_list.items/is_expanded, todo.is_checked, rating.value. "
      "Use placement { mode: \"coordinates\", coordinates: {x,y} } to place card at a specific board point; default is placement.mode=\"auto\". "
      "Use cards[].parent_id to create directly inside an existing folder/group (or root/board/none for board root) in one call. "
      "When creating multiple cards in one call with placement.mode=auto, use top-level auto_group_layout (horizontal, vertical, or grid) to control the implicit auto-group layout. "
      "If layout is omitted, the default is horizontal for 8 or fewer created cards and grid for larger sets. "
      "Use auto_group_columns to set the fixed grid column count (2..5) when auto_group_layout=grid. "
      "For folder cards, set folder_node_role=\"folder\" for hierarchy/navigation or folder_node_role=\"group\" for visual composition containers. "
      "folder_layout (freeform/horizontal/vertical/grid) is a sublayout mode, not a group type. "
      "horizontal is hstack-style auto layout, vertical is vstack-style auto layout, and grid uses a fixed column count via grid_columns (2..5). "
      "Optional top-level focus controls post-create selection/camera; default focuses created content except when only empty group containers are created. "
      "For grouping existing cards, prefer the dedicated group_cards tool for create-group / add-to-group / relayout / sort workflows. "
      "For existing visual groups, prefer `group_cards.add_to_group` over `edit_cards.parent_id` so auto-layout groups preserve ordering semantics and freeform groups get deterministic placement/reflow. "
      "Output includes `created_card_ids`, `side_effect_card_ids`, per-result `deep_link_url`, `mutation_outcome`, `project_checkpoint_ref`, `idempotency_key`, and `replayed` for compact continuation checks. "
      "When you need a user-facing Tolvin link to a created card, reuse `results[].deep_link_url` instead of reconstructing the scheme manually.";

} // namespace

// Assembles the tool description from the helpers above. The two schemas come from their cached
// statics, so only the first call pays for parsing, while the examples are built anew each time.
// The tool name is also written out inside the notes, the schema descriptions and the retry
// messages below, so renaming the tool means editing those strings too.
AgentToolSpec WorkspaceRuntimeToolContracts::createCardsSpec()
{
    // Designated initialisers have to follow the order in which AgentToolSpec declares its
    // members, so keep the order when adding a field. mediaOutputPaths is explicitly empty: no
    // output path is listed as carrying media.
    return {
        .name = "create_cards",
        .summary = "Create one or more cards in the current board from explicit fields, with optional batch idempotency.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .mediaOutputPaths = std::nullopt,
        .examples = examples(),
        .notes = notes,
        .execution = AgentToolExecutionMode::serial,
    };
}

// Builds a reply in the shape of outputSchema when the bridge gave no usable answer. It reads the
// original arguments, extends the message if the call timed out, writes one error row per
// requested card and wraps everything in the common failure envelope. With three requested cards
// the reply has attempted set to 3 and rows 0, 1 and 2, all with the same message. message is
// taken by value because it may be extended here. An empty created_card_ids after a time-out means
// that no id is known, not that no card was made.
AnyCodableValue WorkspaceRuntimeToolContracts::createCardsRuntimeBridgeFailurePayload(const AnyCodableValue* input,
    const std::optional<std::string>& errorCode, std::string message)
{
    using Values = RuntimeBridgeFailureValues;
    // Held in a named local because both the key and the cards array are read from it, and it has
    // to stay alive while the result of find is in use.
    const JsonObject arguments = Values::objectValue(input);
    // Whether a key is present decides two things below: which retry advice is appended after a
    // time-out, and whether the reply echoes the key or reports null.
    const std::optional<std::string> key = Values::scalarString(arguments.find("idempotency_key"));

    // Whether the batch landed is unknown after a time-out; tell the agent how to retry
    // without creating the cards twice.
    if (errorCode == "runtime_timeout") {
        // With a key, repeating the identical request can replay a completed batch instead of
        // duplicating it, so the advice quotes the key. Without one, nothing links a second call
        // to the first, so the agent is told to check the board. "Timed out." with key k1 becomes
        // "Timed out. Mutation completion is unknown. Re-run the exact same create_cards request
        // with idempotency_key=k1 before changing arguments." This has to happen before the rows,
        // the persistence entry and the envelope are built, as all three use the message. An
        // absent error code compares unequal to the literal and leaves the message alone.
        if (key)
            message += " Mutation completion is unknown. Re-run the exact same create_cards request with idempotency_key=" + *key + " before changing arguments.";
        else
            message += " Mutation completion is unknown. Do not blindly resend create_cards with changed arguments; confirm board state first, or retry with an explicit idempotency_key.";
    }

    // Only the length of this array matters: it sets both the number of result rows and the
    // attempted count, which keeps the two equal. If it is empty, the loop doesn't run and the
    // reply has an empty results list with attempted at 0.
    const JsonArray requestedCards = Values::arrayField("cards", arguments);
    JsonArray results;
    results.reserve(requestedCards.size());
    // The cards themselves are never inspected, so a malformed entry still gets its row. The
    // zero-based index is what lets the agent match a row to its position in the request.
    for (size_t index = 0; index < requestedCards.size(); ++index) {
        // card_id is an empty string because the output schema doesn't allow null there, while
        // deep_link_url does allow it. The index is cast from size_t to a signed 64-bit integer
        // for the JSON value. message must be copied and not moved, since the following rows and
        // the envelope still need it.
        results.push_back(JsonObject {
            { "request_index", static_cast<int64_t>(index) },
            { "card_id", "" },
            { "deep_link_url", nullptr },
            { "status", "error" },
            { "message", message },
        });
    }

    // These are the create_cards fields of the output schema that are passed along beside results.
    // The key is wrapped explicitly so that both branches of the conditional have the type
    // AnyCodableValue, and it is written as null when absent because the schema requires the
    // field. replayed is false since this reply is built locally and doesn't repeat an earlier
    // result.
    JsonObject extra {
        { "created_card_ids", JsonArray {} },
        { "side_effect_card_ids", JsonArray {} },
        { "persistence", Values::persistenceVerification({}, message) },
        { "idempotency_key", key ? AnyCodableValue(*key) : AnyCodableValue::null() },
        { "replayed", false },
    };
    // resultKey has to match the property name in outputSchema, or the rows would end up under a
    // key the schema doesn't describe. targetCardIDs is empty because no card id is known at this
    // point. results and extra are moved here and can't be used afterwards; requestedCards is
    // untouched, so its size is still the original count. errorCode is passed on unchanged, even
    // when it is absent.
    return Values::mutationFailureEnvelope({
        .errorCode = errorCode,
        .message = message,
        .attempted = static_cast<int64_t>(requestedCards.size()),
        .targetCardIDs = {},
        .resultKey = "results",
        .resultValue = std::move(results),
        .extra = std::move(extra),
    });
}

} // namespace tolvin
