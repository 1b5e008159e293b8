// The contract of `python_exec`: its texts, schemas and example requests.
#include "Agent/Tools/PythonExec/PythonExecTool.hpp"

namespace tolvin {

namespace {

// An empty list gives an empty array rather than null. example() therefore tests its lists before
// calling this, so that unused keys stay out of the request altogether.
AnyCodableValue stringArray(const std::vector<std::string_view>& values)
{
    JsonArray array;
    for (const auto value : values)
        array.emplace_back(value);
    return array;
}

AnyCodableValue typed(std::string_view type) { return JsonObject { { "type", type } }; }

// The description is what tells a caller how to fill in or read the field; typed() serves the
// fields whose name and type say enough.
AnyCodableValue described(std::string_view type, std::string_view description)
{
    return JsonObject { { "type", type }, { "description", description } };
}

// Holds its texts as views, so whatever fills it must outlive the call to example(); the script
// constants and the literals in examples() have static storage. Designated initialisers must
// follow the declaration order, so the order of these fields fixes the order in which examples()
// may name them.
struct Example {
    std::string_view code;
    std::optional<double> timeoutSeconds {};
    std::vector<std::string_view> args {};
    std::vector<std::string_view> requiredModules {};
    std::vector<std::string_view> outputGlobs {};
    std::optional<int64_t> maxOutputChars {};
};

// "code" always; the others only when given (the lists only when not empty).
AnyCodableValue example(const Example& example)
{
    // The keys set in this function must be spelled as in inputSchema(); nothing in the code ties
    // the two together.
    JsonObject object { { "code", example.code } };
    // A key left out stands for the schema's default, here 45 seconds, so the example shows only
    // the settings its script depends on.
    if (example.timeoutSeconds)
        object.set("timeout_seconds", *example.timeoutSeconds);
    if (!example.args.empty())
        object.set("args", stringArray(example.args));
    if (!example.requiredModules.empty())
        object.set("required_modules", stringArray(example.requiredModules));
    if (!example.outputGlobs.empty())
        object.set("output_globs", stringArray(example.outputGlobs));
    // The test is for presence and not for a value, so a given 0 would still be written out.
    if (example.maxOutputChars)
        object.set("max_output_chars", *example.maxOutputChars);
    return object;
}

// The raw literal ends only at the mark made of a bracket, "py" and a quote, so quotes and
// backslashes inside reach Python unchanged. The last bracket on the closing line belongs to that
// mark and not to the script. The four cards get x = 12000, 12520, 13040 and 13560, all at y =
// 9000.
constexpr std::string_view rowLayout = R"py(import json
cards = ["card-a", "card-b", "card-c", "card-d"]
start_x, start_y, step = 12000, 9000, 520
layout = [{"card_id": card, "x": start_x + i * step, "y": start_y} for i, card in enumerate(cards)]
print(json.dumps(layout)))py";

// Fills row by row: divmod(i, 4) gives the row and the column, and the steps are 560 + 36 = 596
// across and 300 + 36 = 336 down. For card-6, i = 5 gives row 1, column 1, hence x = 10596 and y =
// 8136. Twelve cards make three full rows.
constexpr std::string_view gridLayout = R"py(import json
cards = [f"card-{n}" for n in range(1, 13)]
columns, width, height, gap = 4, 560, 300, 36
origin_x, origin_y = 10000, 7800
layout = []
for i, card in enumerate(cards):
    row, column = divmod(i, columns)
    layout.append({"card_id": card, "x": origin_x + column * (width + gap), "y": origin_y + row * (height + gap)})
print(json.dumps(layout)))py";

// Spreads six cards 60 degrees apart, starting to the right of the centre: card-1 lands at (15600,
// 10000) and card-2 at (14800, 11385.64). Dividing by len(cards) keeps the last card from falling
// on the first. Rounding to two places hides the floating-point noise of sin and cos.
constexpr std::string_view circleLayout = R"py(import json, math
cards = [f"card-{n}" for n in range(1, 7)]
cx, cy, radius = 14000, 10000, 1600
layout = []
for i, card in enumerate(cards):
    angle = 2 * math.pi * i / len(cards)
    layout.append({"card_id": card, "x": round(cx + radius * math.cos(angle), 2), "y": round(cy + radius * math.sin(angle), 2)})
print(json.dumps(layout)))py";

// The x written is the middle of each card, while "left" tracks its left edge, so cards of unequal
// width keep an equal gap of 30. Intro gets 10000 + 210 = 10210, then left becomes 10000 + 420 +
// 30 = 10450 and chart gets 10450 + 380 = 10830.
constexpr std::string_view centredRow = R"py(import json
widths = {"intro": 420, "chart": 760, "table": 600, "notes": 380}
gap, left, y = 30, 10000, 9000
layout = []
for card, width in widths.items():
    layout.append({"card_id": card, "x": left + width / 2, "y": y, "width": width})
    left += width + gap
print(json.dumps(layout)))py";

// NFKD splits an accented letter into a base letter and a mark, and the ASCII encoding then drops
// the mark; split and join collapse runs of spaces. Both spellings of the latte become "cafe
// latte", so five names give three. The output holds these keys, not the original spellings, in
// order of first appearance.
constexpr std::string_view uniqueNames = R"py(import json, unicodedata
names = ["  Café Latte", "cafe latte", "Crème  Brûlée", "creme brulee ", "Matcha"]
seen, unique = set(), []
for name in names:
    ascii_form = unicodedata.normalize("NFKD", name).encode("ascii", "ignore").decode()
    key = " ".join(ascii_form.split()).lower()
    if key not in seen:
        seen.add(key)
        unique.append(key)
print(json.dumps(unique)))py";

// Takes its words from the script's own arguments and falls back to the sentence when there are
// none. With the arguments given in examples() it prints qa 3, card 2, layout 1, alignment 1;
// equal counts keep the order in which the words were first met.
constexpr std::string_view wordCounts = R"py(import json, sys
from collections import Counter
words = sys.argv[1:] or "the quick brown fox jumps over the lazy dog and the cat".split()
print(json.dumps(Counter(word.lower() for word in words).most_common(8))))py";

// The pattern runs up to the next white space and so takes in the comma after "guide"; rstrip
// removes it before parsing. The hosts come out as example.com and blog.example.org. The "or"
// turns an absent host into empty text, on which lower() can be called.
constexpr std::string_view urlHosts = R"py(import json, re
from urllib.parse import urlparse
text = "Read https://Example.com/guide, then http://Blog.Example.org/post?id=7 for details."
urls = [url.rstrip(".,;") for url in re.findall(r"https?://\S+", text)]
print(json.dumps([{"url": url, "host": (urlparse(url).hostname or "").lower()} for url in urls])))py";

// Prints Markdown instead of JSON, such as "- **Design Weekly** (12,000): layout and type"; the
// ":," format adds the thousands separator. The keys are in single quotes because Python before
// 3.12 does not accept the f-string's own quote inside its braces.
constexpr std::string_view markdownBullets = R"py(records = [
    {"name": "Design Weekly", "subscribers": 12000, "focus": "layout and type"},
    {"name": "Data Notes", "subscribers": 8500, "focus": "charts"},
]
for record in records:
    print(f"- **{record['name']}** ({record['subscribers']:,}): {record['focus']}"))py";

// The header must directly follow the opening triple quotes, because DictReader takes the first
// line as the column names. The two news rows add up to 120 + 30 = 150, beside sports 80 and tech
// 55; sorting makes the key order independent of the row order.
constexpr std::string_view groupSums = R"py(import csv, io, json
data = """category,views
news,120
sports,80
news,30
tech,55
"""
totals = {}
for row in csv.DictReader(io.StringIO(data)):
    totals[row["category"]] = totals.get(row["category"], 0) + int(row["views"])
print(json.dumps(dict(sorted(totals.items())))))py";

// A full outer join: the union of both key sets keeps names found on one side only, so Lin gets
// city "NA" and Sam gets team "NA". The union is a set without a fixed order, hence the sort. The
// \n pairs are left for Python to interpret, since the C++ literal is raw.
constexpr std::string_view csvJoin = R"py(import csv, io, json
left = "name,team\nAda,core\nLin,web\n"
right = "name,city\nAda,Oslo\nSam,Lima\n"
teams = {row["name"]: row["team"] for row in csv.DictReader(io.StringIO(left))}
cities = {row["name"]: row["city"] for row in csv.DictReader(io.StringIO(right))}
rows = [{"name": name, "team": teams.get(name, "NA"), "city": cities.get(name, "NA")} for name in sorted(teams.keys() | cities.keys())]
print(json.dumps(rows)))py";

// Yields B 93, D 88 and A 71. The slice also copes with fewer than three rows, where it returns
// what there is.
constexpr std::string_view topRows = R"py(import json
rows = [{"title": "A", "score": 71}, {"title": "B", "score": 93}, {"title": "C", "score": 64}, {"title": "D", "score": 88}]
print(json.dumps(sorted(rows, key=lambda row: row["score"], reverse=True)[:3])))py";

// Data rows count from 1 without the header, so the result names row 2 for the title and row 3 for
// the owner, with a row_count of 3. The "or" covers a row that is too short, for which DictReader
// supplies None instead of text.
constexpr std::string_view missingCells = R"py(import csv, io, json
data = "id,title,owner\n1,Plan,Ana\n2,,Ben\n3,Review,\n"
required = ["id", "title", "owner"]
rows = list(csv.DictReader(io.StringIO(data)))
missing = [{"row": n, "column": column} for n, row in enumerate(rows, start=1) for column in required if not (row.get(column) or "").strip()]
print(json.dumps({"row_count": len(rows), "missing": missing})))py";

// The canvas takes the larger width and the sum of the heights: 800x600 above 600x400 gives
// 800x1000, with white to the right of the narrower image. The inputs are opened by relative name,
// so they must lie in the working directory. The saved name has to equal the output_globs entry in
// examples().
constexpr std::string_view stackVertically = R"py(import json
from PIL import Image
top, bottom = Image.open("top.png").convert("RGB"), Image.open("bottom.png").convert("RGB")
merged = Image.new("RGB", (max(top.width, bottom.width), top.height + bottom.height), "white")
merged.paste(top, (0, 0))
merged.paste(bottom, (0, top.height))
merged.save("merged_vertical.png")
print(json.dumps({"width": merged.width, "height": merged.height})))py";

// The same with the axes exchanged: 800x600 beside 600x400 gives 1400x600, and the white fill
// shows below the shorter image.
constexpr std::string_view placeSideBySide = R"py(import json
from PIL import Image
left, right = Image.open("left.png").convert("RGB"), Image.open("right.png").convert("RGB")
merged = Image.new("RGB", (left.width + right.width, max(left.height, right.height)), "white")
merged.paste(left, (0, 0))
merged.paste(right, (left.width, 0))
merged.save("merged_horizontal.png")
print(json.dumps({"width": merged.width, "height": merged.height})))py";

// Adds the band below the photo instead of covering part of it: an 800x600 photo becomes 800x660,
// with the text starting at (16, 620), inside the 60 new rows.
constexpr std::string_view captionBand = R"py(import json
from PIL import Image, ImageDraw
image = Image.open("photo.png").convert("RGB")
band = 60
canvas = Image.new("RGB", (image.width, image.height + band), "black")
canvas.paste(image, (0, 0))
ImageDraw.Draw(canvas).text((16, image.height + 20), "Caption text", fill="white")
canvas.save("captioned.png")
print(json.dumps({"width": canvas.width, "height": canvas.height})))py";

// The -y option overwrites an existing result without asking, as nobody is there to answer a
// prompt. A failing ffmpeg does not raise an exception here, so the script itself still ends
// normally and the caller must read exit_code in the printed JSON. Only the last 300 characters of
// stderr are kept, where ffmpeg reports its errors. The vstack filter needs inputs of equal width.
constexpr std::string_view ffmpegStack = R"py(import json, subprocess
command = ["ffmpeg", "-y", "-i", "top.mp4", "-i", "bottom.mp4", "-filter_complex", "vstack=inputs=2", "stacked.mp4"]
result = subprocess.run(command, capture_output=True, text=True)
print(json.dumps({"exit_code": result.returncode, "stderr_tail": result.stderr[-300:]})))py";

} // namespace

// Static like the three functions it calls, so the contract can be built without a tool object.
// The initialisers must keep the field order of AgentToolSpec.
AgentToolSpec PythonExecTool::makeSpec()
{
    return {
        .name = std::string(name),
        .summary = "Execute Python scripts for deterministic computation, text/table transforms, layout math, and media processing.",
        .inputSchema = inputSchema(),
        .outputSchema = outputSchema(),
        .examples = examples(),
        .notes = "Uses managed sandbox-compatible Python runtime only (no fallback to system/Homebrew interpreters). Prefer this when "
                 "exact computation is safer than guessing. For tool chaining, print machine-readable JSON to stdout and capture "
                 "generated files with output_globs. If dependencies are optional, declare required_modules and fall back to "
                 "stdlib/CLI when modules are missing.",
        .execution = AgentToolExecutionMode::serial,
    };
}

// Most bounds come from the class constants, but the item limits 128, 128 and 256 are written out
// and must change together with maxArgs, maxRequiredModules and maxOutputGlobs. The timeout's
// lower bound is exclusive and its upper one inclusive: 0 is outside the schema, 0.5 and 600 are
// inside. Only "code" is required.
AnyCodableValue PythonExecTool::inputSchema()
{
    return JsonObject {
        { "type", "object" },
        { "properties",
            JsonObject {
                { "code",
                    JsonObject { { "type", "string" }, { "description", "Python source code to execute." }, { "minLength", 1 },
                        { "maxLength", maxCodeCharacters } } },
                { "cwd", described("string", "Optional working directory. Relative paths resolve against project default working directory.") },
                { "args",
                    JsonObject { { "type", "array" }, { "description", "Optional argv passed to the Python script." }, { "maxItems", 128 },
                        { "items", JsonObject { { "type", "string" }, { "maxLength", maxArgCharacters } } } } },
                { "timeout_seconds",
                    JsonObject { { "type", "number" }, { "description", "Execution timeout in seconds." }, { "exclusiveMinimum", 0.0 },
                        { "maximum", maxTimeoutSeconds }, { "default", defaultTimeoutSeconds } } },
                { "python_executable",
                    described("string", "Reserved for future use. Managed runtime mode does not allow custom interpreter selection.") },
                { "required_modules",
                    JsonObject { { "type", "array" },
                        { "description", "Optional module preflight list. Tool returns missing_modules without executing code when missing." },
                        { "maxItems", 128 }, { "items", described("string", "Python module name (e.g. PIL, numpy, matplotlib).") } } },
                { "output_globs",
                    JsonObject { { "type", "array" }, { "description", "Optional file patterns (glob) to collect generated artifacts." },
                        { "maxItems", 256 }, { "items", typed("string") } } },
                { "max_output_chars",
                    JsonObject { { "type", "integer" }, { "description", "Maximum characters captured from stdout/stderr each." },
                        { "minimum", minOutputCharsLimit }, { "maximum", maxOutputCharsLimit }, { "default", defaultMaxOutputChars } } },
                { "max_artifacts",
                    JsonObject { { "type", "integer" }, { "description", "Maximum artifacts returned after glob matching." },
                        { "minimum", minArtifactsLimit }, { "maximum", maxArtifactsLimit }, { "default", defaultMaxArtifacts } } },
            } },
        { "required", stringArray({ "code" }) },
    };
}

// The required keys describe an answer of either status, so a reader can use the output texts,
// flags and lists without testing for them; keys such as exit_code and python_version may be
// absent. The error codes are listed in a description and not as an enum, which leaves the set
// open.
AnyCodableValue PythonExecTool::outputSchema()
{
    return JsonObject {
        { "type", "object" },
        { "properties",
            JsonObject {
                { "status", JsonObject { { "type", "string" }, { "enum", stringArray({ "ok", "error" }) } } },
                { "error_code",
                    described("string",
                        "Present on status=error. Common values: python_not_found, python_executable_not_found, "
                        "python_executable_not_runnable, python_sandbox_blocked, missing_modules, python_preflight_failed, "
                        "runtime_timeout, python_nonzero_exit.") },
                { "message", described("string", "Human-readable detail for the current status/error.") },
                { "python_executable", typed("string") },
                { "python_version", typed("string") },
                { "working_directory", typed("string") },
                { "duration_ms", typed("integer") },
                { "exit_code", typed("integer") },
                { "stdout", typed("string") },
                { "stderr", typed("string") },
                { "stdout_truncated", typed("boolean") },
                { "stderr_truncated", typed("boolean") },
                { "missing_modules", JsonObject { { "type", "array" }, { "items", typed("string") } } },
                { "artifacts",
                    JsonObject { { "type", "array" },
                        { "items",
                            JsonObject {
                                { "type", "object" },
                                { "properties",
                                    JsonObject {
                                        { "path", typed("string") },
                                        { "relative_path", typed("string") },
                                        { "size_bytes", typed("integer") },
                                        { "mime_type", typed("string") },
                                        { "kind", typed("string") },
                                    } },
                                { "required", stringArray({ "path", "size_bytes", "mime_type", "kind" }) },
                            } } } },
            } },
        { "required", stringArray({ "status", "stdout", "stderr", "stdout_truncated", "stderr_truncated", "missing_modules", "artifacts" }) },
    };
}

// In each example that collects a file, output_globs names exactly what its script saves, so
// renaming one means renaming the other. The three Pillow scripts declare PIL, the import name, as
// a required module. The ffmpeg example raises the timeout from the default 45 to 120 seconds and
// lowers the output limit from 24000 to 4000 characters.
JsonArray PythonExecTool::examples()
{
    return {
        example({ .code = rowLayout }),
        example({ .code = gridLayout }),
        example({ .code = circleLayout }),
        example({ .code = centredRow }),
        example({ .code = uniqueNames }),
        example({ .code = wordCounts, .args = { "layout", "card", "card", "alignment", "qa", "qa", "qa" } }),
        example({ .code = urlHosts }),
        example({ .code = markdownBullets }),
        example({ .code = groupSums }),
        example({ .code = csvJoin }),
        example({ .code = topRows }),
        example({ .code = missingCells }),
        example({ .code = stackVertically, .requiredModules = { "PIL" }, .outputGlobs = { "merged_vertical.png" } }),
        example({ .code = placeSideBySide, .requiredModules = { "PIL" }, .outputGlobs = { "merged_horizontal.png" } }),
        example({ .code = captionBand, .requiredModules = { "PIL" }, .outputGlobs = { "captioned.png" } }),
        example({ .code = ffmpegStack, .timeoutSeconds = 120.0, .outputGlobs = { "stacked.mp4" }, .maxOutputChars = 4000 }),
    };
}

} // namespace tolvin
