/*
 * Describes an enum and two records to the JSON coding layer and checks what they become and what
 * is read back. Point nests inside Figure, so encoding and decoding pass through vectors,
 * optionals, enums and records in one go. The tests pin the exact text, key order included, and
 * for bad input the error's kind and the path to the value at fault.
 */
#include "Platform/JsonCoding.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tolvin;

namespace {

enum class Shape { circle, square };

} // namespace

// A specialization has to stand in a namespace that encloses the template's own, so the unnamed
// namespace is closed around it. It must also come before the first use of Shape in coding.
template<>
struct tolvin::EnumTraits<Shape> {
    static constexpr std::string_view name = "Shape";
    // Ties each enumerator to its JSON text. The order here is also the order in which error
    // messages list the accepted texts.
    static constexpr std::array values { std::pair { Shape::circle, std::string_view("circle") }, std::pair { Shape::square, std::string_view("square") } };
};

namespace {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;

    // Keys appear in the text in the order of these calls.
    AnyCodableValue toJSON() const { return JsonKeyedWriter().encode("x", x).encode("y", y).finish(); }
    static Point fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        return { reader.decode<double>("x"), reader.decode<double>("y") };
    }
};

struct Figure {
    std::string name;
    Shape shape = Shape::circle;
    std::vector<Point> points;
    std::optional<std::string> note;
    int32_t layer = 0;
    bool operator==(const Figure&) const = default;

    AnyCodableValue toJSON() const
    {
        // An empty note leaves its key out altogether, while the other members are written
        // whatever they hold.
        return JsonKeyedWriter().encode("name", name).encode("shape", shape).encode("points", points).encodeIfPresent("note", note).encode("layer", layer).finish();
    }
    static Figure fromJSON(const AnyCodableValue& value)
    {
        JsonKeyedReader reader(value);
        // The values fill the members by position, so their order must follow the declarations.
        // Braces evaluate from left to right, hence the first bad member is the one reported. A
        // missing note reads as empty and a missing layer as 0.
        return { reader.decode<std::string>("name"), reader.decode<Shape>("shape"), reader.decode<std::vector<Point>>("points"),
            reader.decodeIfPresent<std::string>("note"), reader.decode<int32_t>("layer", 0) };
    }
};

TEST(JsonCoding, RecordRoundTripsAndLeavesAbsentOptionalsOut)
{
    Figure figure { "f/1", Shape::square, { { 1, 2.5 }, { -3, 0 } }, std::nullopt, 7 };
    auto json = toJSONValue(figure);
    // The slash is escaped, whole doubles lose their fraction, and no note key appears.
    EXPECT_EQ(json.serialized(), R"({"name":"f\/1","shape":"square","points":[{"x":1,"y":2.5},{"x":-3,"y":0}],"layer":7})");
    EXPECT_EQ(decodeJSON<Figure>(json.serialized()), figure);
    // An explicit null for the note is accepted like an absent one, and the absent layer takes its
    // default.
    EXPECT_EQ(fromJSONValue<Figure>(AnyCodableValue::parse(R"({"name":"n","shape":"circle","points":[],"note":null})")).layer, 0);
}

TEST(JsonCoding, FromRecordTurnsWholeDoublesIntoIntegers)
{
    auto value = AnyCodableValue::from(Point { 2.0, 0.5 });
    EXPECT_TRUE(value["x"]->isInt());
    EXPECT_TRUE(value["y"]->isDouble());
    // JSON has no way to write NaN, so encoding throws.
    EXPECT_THROW(AnyCodableValue::from(Point { std::nan(""), 0 }), EncodingError);
}

TEST(JsonCoding, ErrorsCarryKindAndCodingPath)
{
    struct Case {
        const char* json;
        DecodingError::Kind kind;
        const char* path;
    };
    // A missing key and a null differ in kind. 4294967296 is whole but too large for int32_t, so
    // the data is corrupt, whereas 1.5 is the wrong type. Array positions count from 0, so the
    // second point is "Index 1", and a fault at the top has an empty path.
    const Case cases[] = {
        { R"({"shape":"circle","points":[]})", DecodingError::Kind::keyNotFound, "name" },
        { R"({"name":null,"shape":"circle","points":[]})", DecodingError::Kind::valueNotFound, "name" },
        { R"({"name":1,"shape":"circle","points":[]})", DecodingError::Kind::typeMismatch, "name" },
        { R"({"name":"n","shape":"oval","points":[]})", DecodingError::Kind::dataCorrupted, "shape" },
        { R"({"name":"n","shape":"circle","points":[{"x":1,"y":2},{"x":"1","y":2}]})", DecodingError::Kind::typeMismatch, "points.Index 1.x" },
        { R"({"name":"n","shape":"circle","points":[],"layer":4294967296})", DecodingError::Kind::dataCorrupted, "layer" },
        { R"({"name":"n","shape":"circle","points":[],"layer":1.5})", DecodingError::Kind::typeMismatch, "layer" },
        { R"([])", DecodingError::Kind::typeMismatch, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            decodeJSON<Figure>(c.json);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "decoded";
        } catch (const DecodingError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.codingPathText(), c.path);
        }
    }
}

TEST(JsonCoding, RawEnumsAndSingleKeyCases)
{
    EXPECT_EQ(rawValue(Shape::square), "square");
    EXPECT_EQ(fromRawValue<Shape>("circle"), Shape::circle);
    // Texts are matched with regard to case, and an unknown one gives an empty result here instead
    // of throwing.
    EXPECT_EQ(fromRawValue<Shape>("Circle"), std::nullopt);
    EXPECT_EQ(allCases<Shape>().size(), 2u);
    // An unknown text is named with the texts the enum accepts, never with its type.
    try {
        fromJSONValue<Shape>(AnyCodableValue("Oval"));
        ADD_FAILURE();
    } catch (const DecodingError& error) {
        EXPECT_EQ(error.debugDescription(), "Invalid value \u201COval\u201D; expected one of: circle, square.");
    }

    auto encoded = encodeSingleKeyCase("moved", JsonObject { { "_0", 3 } });
    EXPECT_EQ(encoded.serialized(), R"({"moved":{"_0":3}})");
    auto decoded = decodeSingleKeyCase(encoded);
    EXPECT_EQ(decoded.name, "moved");
    EXPECT_EQ(decoded.payload["_0"]->intValue(), 3);
    // A case without a payload still gets an empty object, so it keeps the shape of one key with
    // one value.
    EXPECT_EQ(encodeSingleKeyCase("idle").serialized(), R"({"idle":{}})");
    // No key, two keys and a value that is not an object all give the same message.
    for (const char* bad : { "{}", R"({"a":{},"b":{}})", "[]" }) {
        try {
            decodeSingleKeyCase(AnyCodableValue::parse(bad));
            ADD_FAILURE() << bad;
        } catch (const DecodingError& error) {
            EXPECT_STREQ(error.what(), "Invalid number of keys found, expected one.");
        }
    }
}

TEST(JsonCoding, MapsAndOptionalsOfRecords)
{
    // In a map an empty optional is written as null, unlike an absent record member, so the key
    // "b" survives the round trip.
    std::map<std::string, std::optional<Point>> map { { "a", Point { 1, 1 } }, { "b", std::nullopt } };
    auto value = toJSONValue(map);
    EXPECT_EQ(value.serialized(), R"({"a":{"x":1,"y":1},"b":null})");
    // The extra parentheses keep the macro from splitting its argument at the commas of the
    // template.
    EXPECT_EQ((fromJSONValue<std::map<std::string, std::optional<Point>>>(value)), map);
}

} // namespace
