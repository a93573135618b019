// Models as data: the file's checks, the meshes built from them, and the game's own
// model files against the scene and templates that name them.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/Model.h"
#include "engine/render/ModelLibrary.h"
#include "engine/render/ModelMesh.h"

using namespace eng;

namespace {
namespace fs = std::filesystem;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty string and no
// error, so for the JSON readers below the failure shows up as a parse exception on empty text.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A checksum that ignores the last bits of a float, which a different libm may
// round otherwise, and catches any corner that moved further.
uint32_t MeshChecksum(const ModelMesh& mesh) {
    // Hashes in the manner of 32-bit FNV-1a. Unsigned arithmetic wraps on overflow by definition,
    // so the multiplications give the same sum on every platform.
    uint32_t h = 2166136261u;
    auto mix = [&h](float v) {
        // Rounds to steps of 1/4096: 0.5 and 0.50001 both become 2048. The signed step in between
        // gives a negative coordinate its two's complement bits, so -0.5 becomes -2048 and then
        // 4294965248.
        auto q = static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 4096)));
        // Takes the bytes by shifting, lowest first, and not from memory, so the machine's byte
        // order has no say in the sum.
        for (int i = 0; i < 4; ++i) {
            h ^= (q >> (i * 8)) & 0xff;
            h *= 16777619u;
        }
    };
    // Vertices go in list order, so the same surface with its triangles in another order gives
    // another sum. Normals and colours are not covered.
    for (const ModelVertex& v : mesh.vertices) {
        mix(v.position.x);
        mix(v.position.y);
        mix(v.position.z);
    }
    return h;
}

// Stops before the part's closing brace, so that a test can append fields such as a jitter and a
// seed and then close the part, the list and the file itself.
const char* kRock = R"({"shape": "Rock", "size": [1, 1, 1], "color": [0.5, 0.5, 0.5])";
}  // namespace

// Part numbers count from 0, and the name follows in brackets when the part has one. Two rows fix
// an order: with only "colour" given, the missing color is what gets reported; the unknown field
// is reported once color is there too.
TEST(ModelFile, RejectsABadFileNamingTheFileThePartAndTheField) {
    struct Case {
        const char* text;
        // A piece of the expected message, looked up as a substring, so a row may leave out the
        // file name in front or the list of shapes at the end.
        const char* error;
    } cases[] = {
        {R"({"parts": [{"name": "Roof", "shape": "Blob", "size": [1, 1, 1], "color": [1, 1, 1]}]})",
         "models/Bad.json: part 0 (\"Roof\"): shape: unknown shape \"Blob\" (one of Box, Sphere"},
        {R"({"parts": [{"shape": "Box", "size": [1, 1, 1], "color": [1, 1, 1]},
                       {"name": "Wall", "shape": "Box", "size": [1, 0, 1], "color": [1, 1, 1]}]})",
         "models/Bad.json: part 1 (\"Wall\"): size: every side must be above 0"},
        {R"({"parts": [{"shape": "Box", "size": [1, 1], "color": [1, 1, 1]}]})",
         "part 0: size: expected a list of 3 numbers, got a list of 2"},
        {R"({"parts": [{"shape": "Box", "size": [1, "2", 1], "color": [1, 1, 1]}]})",
         "part 0: size: [1]: expected a finite number, got a string"},
        {R"({"parts": [{"shape": "Box", "size": [1, 1, 1]}]})", "part 0: color: missing"},
        {R"({"parts": [{"shape": "Box", "color": [1, 1, 1]}]})", "part 0: size: missing"},
        {R"({"parts": [{"size": [1, 1, 1], "color": [1, 1, 1]}]})", "part 0: shape: missing"},
        {R"({"parts": [{"shape": "Box", "size": [1, 1, 1], "color": [1, 1.5, 1]}]})",
         "part 0: color: channels lie between 0 and 1"},
        {R"({"parts": [{"shape": "Box", "size": [1, 1, 1], "color": "red"}]})",
         "part 0: color: expected a list of 4 or 3 numbers, got a string"},
        {R"({"parts": [{"shape": "Box", "size": [1, 1, 1], "color": [1, 1, 1, 0.5]}]})",
         "part 0: color: a part is opaque"},
        {R"({"parts": [{"shape": "Box", "size": [1, 1, 1], "colour": [1, 1, 1]}]})", "part 0: color: missing"},
        {R"({"parts": [{"shape": "Box", "size": [1, 1, 1], "color": [1, 1, 1], "colour": [1, 1, 1]}]})",
         "part 0: colour: unknown field"},
        {R"({"parts": [{"shape": "Box", "size": [1, 1, 1], "color": [1, 1, 1], "jitter": 0.2}]})",
         "part 0: jitter: only a Rock takes a jitter and a seed"},
        {R"({"parts": [{"shape": "Rock", "size": [1, 1, 1], "color": [1, 1, 1], "jitter": 1.5}]})",
         "part 0: jitter: expected a number from 0 to 0.9"},
        {R"({"parts": [{"shape": "Rock", "size": [1, 1, 1], "color": [1, 1, 1], "seed": -1}]})",
         "part 0: seed: expected a whole number"},
        {R"({"parts": [{"shape": "Box", "position": [0, 1e999, 0], "size": [1, 1, 1], "color": [1, 1, 1]}]})",
         "models/Bad.json: line 1: invalid JSON: number overflow"},
        // Past the float range a double would turn into an infinite side or place.
        {R"({"parts": [{"shape": "Box", "size": [1, 1e39, 1], "color": [1, 1, 1]}]})",
         "part 0: size: [1]: expected a number that fits a float, got 1e+39"},
        {R"({"parts": [{"shape": "Box", "position": [-1e39, 0, 0], "size": [1, 1, 1], "color": [1, 1, 1]}]})",
         "part 0: position: [0]: expected a number that fits a float"},
        {R"({"parts": [{"shape": "Box", "rotation": [0, 0, 4e38], "size": [1, 1, 1], "color": [1, 1, 1]}]})",
         "part 0: rotation: [2]: expected a number that fits a float"},
        {R"({"parts": []})", "models/Bad.json: parts: expected a list of 1 to 64 parts, got 0"},
        {R"({"parts": [7]})", "models/Bad.json: part 0: expected an object, got a number"},
        {R"({"parts": [], "scale": 2})", "models/Bad.json: scale: unknown field"},
        {R"([1, 2])", "models/Bad.json: expected an object with a list of \"parts\""},
        {R"({"parts": [)", "models/Bad.json: line 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A new string for each row, so that a message left by the row before cannot satisfy this
        // one.
        std::string error;
        EXPECT_EQ(Model::Parse("Bad", c.text, "models/Bad.json", error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// The first part gives only the shape, size and color a part needs; the second gives every field.
// Its seed, 4294967295, is the largest 32-bit unsigned number and would not survive a trip through
// a signed int.
TEST(ModelFile, ReadsEveryFieldAndLeavesTheOptionalOnesAtRest) {
    std::string error;
    auto model = Model::Parse("Hut",
                              R"({"parts": [{"shape": "Box", "size": [1, 2, 3], "color": [0.1, 0.2, 0.3]},
         {"name": "Stone", "shape": "Rock", "position": [1, 2, 3], "rotation": [0, 90, 0], "size": [2, 2, 2],
          "color": [0.5, 0.5, 0.5, 1], "jitter": 0.3, "seed": 4294967295}]})",
                              "Hut.json", error);
    ASSERT_TRUE(model) << error;
    EXPECT_EQ(model->name, "Hut");
    // Stops the test here when the count is wrong, because both parts are taken by index next.
    ASSERT_EQ(model->parts.size(), 2u);
    const ModelPart &a = model->parts[0], &b = model->parts[1];
    EXPECT_EQ(a.shape, ModelShape::Box);
    EXPECT_EQ(a.position.x, 0);
    EXPECT_EQ(a.rotation.y, 0);
    // The file gave three channels, so the alpha is filled in as 1, the one value a part may have.
    EXPECT_EQ(a.color.a, 1);
    EXPECT_EQ(a.jitter, 0);
    EXPECT_EQ(b.name, "Stone");
    EXPECT_EQ(b.shape, ModelShape::Rock);
    EXPECT_EQ(b.position.z, 3);
    EXPECT_EQ(b.rotation.y, 90);
    EXPECT_FLOAT_EQ(b.jitter, 0.3f);
    EXPECT_EQ(b.seed, 4294967295u);
}

TEST(ModelLibrary, ReadsFromItsFolderAndRefusesWhatIsNotThere) {
    fs::path folder = fs::temp_directory_path() /
                      ("model-library-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    // Accepts a folder that already exists. A failed ASSERT below returns before the folder is
    // removed, and the next run must be able to start over it.
    fs::create_directories(folder);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the library reads it.
    std::ofstream(folder / "Cube.json") << R"({"parts": [{"shape": "Box", "size": [1, 1, 1], "color": [1, 1, 1]}]})";
    std::ofstream(folder / "Broken.json") << R"({"parts": [{"shape": "Box", "size": [1, 1, 1]}]})";
    ModelLibrary library;
    library.SetFolder(folder);
    std::string error;
    auto cube = library.Find("Cube", error);
    ASSERT_TRUE(cube) << error;
    // Compares the pointers, not the contents: a second parse of the same file would fail here.
    EXPECT_EQ(library.Find("Cube", error), cube) << "one shared copy";

    EXPECT_EQ(library.Find("Missing", error), nullptr);
    EXPECT_NE(error.find("no model named \"Missing\": cannot read " + (folder / "Missing.json").string()),
              std::string::npos)
        << error;
    // A file that is there but wrong is refused as well, and the parser's message arrives with the
    // full path in front.
    EXPECT_EQ(library.Find("Broken", error), nullptr);
    EXPECT_NE(error.find((folder / "Broken.json").string() + ": part 0: color: missing"), std::string::npos) << error;
    // Refused for the form of the name, with a message of its own, so a name cannot lead out of
    // the library's folder.
    EXPECT_EQ(library.Find("../Cube", error), nullptr);
    EXPECT_NE(error.find("has no folders in it"), std::string::npos) << error;

    // Without a folder a name only stands for a model, with nothing to draw.
    library.SetFolder({});
    // The same name failed a moment ago, so a failure under the old folder must not stick once the
    // folder is cleared.
    auto bare = library.Find("Missing", error);
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->name, "Missing");
    EXPECT_TRUE(bare->parts.empty());
    fs::remove_all(folder);
}

// The box is 1 by 2 by 1 around x = 2. After its quarter turn it reaches from 1 to 3 in x and from
// -0.5 to 0.5 in y. The cone, above the origin, supplies the outer bounds checked at the end.
TEST(ModelMesh, PlacesTurnsAndColoursEachPart) {
    std::string error;
    auto model = Model::Parse("Two",
                              R"({"parts": [
        {"shape": "Box", "position": [2, 0, 0], "rotation": [0, 0, 90], "size": [1, 2, 1], "color": [1, 0, 0]},
        {"shape": "Cone", "position": [0, 5, 0], "size": [1, 1, 1], "color": [0, 0, 1]}]})",
                              "Two.json", error);
    ASSERT_TRUE(model) << error;
    ModelMesh mesh = BuildModelMesh(*model);
    int red = 0;
    // Starts each bound beyond any expected corner, so the first red vertex replaces both.
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const ModelVertex& v : mesh.vertices) {
        // The parts share one vertex list and only the colour tells them apart: the box has red 1,
        // the cone red 0.
        if (v.color.x != 1) continue;
        ++red;
        lo = Vec3::Min(lo, v.position);
        hi = Vec3::Max(hi, v.position);
    }
    // Corners are not shared between facets: 12 facets of 3 vertices each make 36.
    EXPECT_EQ(red, 36) << "a box's 12 facets";
    // Turned a quarter about Z, the box's height lies along X.
    EXPECT_NEAR(lo.x, 1, 1e-4f);
    EXPECT_NEAR(hi.x, 3, 1e-4f);
    EXPECT_NEAR(hi.y, 0.5f, 1e-4f);
    // The mesh's bounds span all parts. The top is the cone's, 5 plus half its height of 1, and so
    // is the left side at -0.5, as the box only begins at x = 1.
    EXPECT_NEAR(mesh.boundsMax.y, 5.5f, 1e-4f);
    EXPECT_NEAR(mesh.boundsMin.x, -0.5f, 1e-3f);
}

TEST(ModelMesh, BouldersAreTheSameOnEveryBuildAndStayClosedAndOutward) {
    std::string error;
    auto model = Model::Parse("Boulder", std::string(R"({"parts": [)") + kRock + R"(, "jitter": 0.3, "seed": 12345}]})",
                              "Boulder.json", error);
    ASSERT_TRUE(model) << error;
    ModelMesh mesh = BuildModelMesh(*model);
    EXPECT_EQ(mesh.triangleCount(), 80);
    // Fixed once from a GCC build: a library whose hashing, float rounding or
    // random numbers differ moves some corner and fails here.
    EXPECT_EQ(MeshChecksum(mesh), 2430593426u) << "checksum " << MeshChecksum(mesh);

    // The model's single part has size 1 and no position or rotation, so its mesh can be compared
    // with the bare shape's. Only the seed differs, by one.
    auto other = BuildShapeMesh(ModelShape::Rock, 0.3f, 12346);
    EXPECT_NE(MeshChecksum(other), MeshChecksum(mesh)) << "another seed, another boulder";
    // With no jitter the seed has no effect and a Rock is the plain Sphere, vertex for vertex.
    EXPECT_EQ(MeshChecksum(BuildShapeMesh(ModelShape::Rock, 0, 99)), MeshChecksum(BuildShapeMesh(ModelShape::Sphere)));

    // However hard the corners are pushed, no facet turns inwards.
    for (uint32_t seed = 0; seed < 200; ++seed) {
        // 0.9 is the largest jitter a model file may ask for, so this is the hardest push a
        // boulder can get from one.
        ModelMesh rock = BuildShapeMesh(ModelShape::Rock, 0.9f, seed);
        ASSERT_EQ(rock.triangleCount(), 80) << "seed " << seed;
        // The list has no indices: every three vertices in a row are one facet.
        for (size_t i = 0; i < rock.vertices.size(); i += 3) {
            Vec3 centre =
                (rock.vertices[i].position + rock.vertices[i + 1].position + rock.vertices[i + 2].position) / 3;
            // The shape lies around the origin, so the line from there to a facet's centre points
            // outwards. A centre of (0, 0.5, 0) with normal (0, 1, 0) gives 0.5; a flipped normal
            // would give -0.5.
            ASSERT_GT(Vec3::Dot(rock.vertices[i].normal, centre), 0) << "seed " << seed << " facet " << i / 3;
        }
    }
}

// Checks both directions: the first loop gathers the models that have files, the walk gathers the
// names that renderers use, and each set must cover the other.
TEST(GameModels, EveryModelLoadsAndEveryRendererNamesOne) {
    const fs::path assets = fs::path(STACKSTEAD_SOURCE_DIR) / "assets";
    std::set<std::string> models;
    for (const auto& entry : fs::directory_iterator(assets / "models")) {
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string(), error;
        SCOPED_TRACE(name);
        auto model = ModelLibrary::Load(name, entry.path(), error);
        // Ends the test at the first file that fails to load, since the mesh is built from the
        // model right after.
        ASSERT_TRUE(model) << error;
        ModelMesh mesh = BuildModelMesh(*model);
        EXPECT_GT(mesh.triangleCount(), 0);
        // The whole village's budget is 100,000 triangles: no one model may take much of it.
        EXPECT_LE(mesh.triangleCount(), 2000);
        models.insert(name);
    }
    // With no files the loop above would have passed without checking anything.
    ASSERT_FALSE(models.empty());

    std::set<std::string> named;
    // A lambda cannot call itself by name, so it receives itself as an argument. The return type
    // must be written out, because the recursive calls need it before it could be deduced.
    auto walk = [&](auto& self, const nlohmann::json& j, const std::string& file) -> void {
        if (j.is_object()) {
            if (j.value("class", "") == "ModelRenderer") {
                // A renderer without a model yields "", which no file matches, so it fails here as
                // well.
                std::string model = j.value("model", "");
                EXPECT_EQ(models.count(model), 1u) << file << " names a model \"" << model << "\" with no file";
                named.insert(model);
            }
            // Descends into every value, renderers included, so a renderer is found at any depth
            // and under any key.
            for (const auto& [key, value] : j.items())
                self(self, value, file);
        } else if (j.is_array()) {
            for (const auto& value : j)
                self(self, value, file);
        }
    };
    // Recursive: a scene's included parts (scenes/Main/*.json) draw models too.
    for (const char* folder : {"templates", "scenes"})
        for (const auto& entry : fs::recursive_directory_iterator(assets / folder)) {
            if (entry.path().extension() != ".json") continue;
            // Text that is not valid JSON throws here, which fails the test.
            walk(walk, nlohmann::json::parse(Read(entry.path())), entry.path().string());
        }
    // Only names in these JSON files count: a model named in code alone would be reported as drawn
    // by nothing.
    for (const std::string& model : models)
        EXPECT_EQ(named.count(model), 1u) << "models/" << model << ".json is drawn by nothing";
}

// A fallen tree's parts grow back to a uniform scale of 1, so that is the scale
// they must stand at: their size belongs in their models.
TEST(GameModels, TreePartsStandAtTheScaleTheyGrowBackTo) {
    const fs::path file = fs::path(STACKSTEAD_SOURCE_DIR) / "assets" / "templates" / "Tree.json";
    nlohmann::json tree = nlohmann::json::parse(Read(file));
    std::vector<std::string> parts;
    // Points into the parsed tree, so that document must stay alive and unchanged while the map is
    // in use.
    std::map<std::string, const nlohmann::json*> byPath;
    auto walk = [&](auto& self, const nlohmann::json& o, const std::string& path) -> void {
        // Paths are built from names, as in "Tree/Crown" for a child Crown. Of two siblings with
        // the same name, the later one is kept.
        byPath[path] = &o;
        if (o.contains("components"))
            for (const auto& c : o["components"])
                if (c.value("class", "") == "TreeC")
                    for (const auto& p : c["parts"])
                        parts.push_back(p.get<std::string>());
        if (o.contains("children"))
            for (const auto& child : o["children"])
                self(self, child, path + "/" + child.value("name", ""));
    };
    // Starts with the root's own name, because the paths listed in the component begin with it.
    walk(walk, tree, tree.value("name", ""));
    ASSERT_FALSE(parts.empty());
    for (const std::string& path : parts) {
        // Must come before the lookup below, where operator[] would add a null pointer for an
        // unknown path and then follow it.
        ASSERT_EQ(byPath.count(path), 1u) << path;
        const nlohmann::json& part = *byPath[path];
        // A part that gives no scale counts as 1, 1, 1. JSON numbers compare by value, so 1.0
        // passes as well as 1.
        EXPECT_EQ(part.value("scale", nlohmann::json::array({1, 1, 1})), nlohmann::json::array({1, 1, 1})) << path;
    }
}
