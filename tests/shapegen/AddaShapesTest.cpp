// ADDA's 21 built-in shapes, each one construction string under the centre
// rule (tests/data/adda-shapes/strings.txt, written as docs/adda-shapes.md
// says), give ADDA's own dipoles and domains at an odd and an even grid:
// the point sets agree after a translation, the domains as compositions.
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "General/Messages.h"
#include "shapegen/TargetRequest.h"
#include "tests/util/TestUtil.h"

namespace {

typedef std::tuple<int, int, int, int> Site; // x, y, z from the set's minimum, then the domain

const std::string folder = std::string(DDA_TEST_DATA) + "/adda-shapes";

struct Row {
    std::string file;
    double limit;
    std::string text;
};
void PrintTo(const Row& r, std::ostream* os) { *os << r.file; }

std::vector<Row> Rows()
{
    std::vector<Row> rows;
    std::istringstream in(testutil::ReadFile(folder + "/strings.txt"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const size_t a = line.find('\t'), b = line.find('\t', a + 1);
        Row r{line.substr(0, a), std::stod(line.substr(a + 1, b - a - 1)), line.substr(b + 1)};
        for (size_t at = r.text.find("@DATA@"); at != std::string::npos; at = r.text.find("@DATA@"))
            r.text.replace(at, 6, folder);
        rows.push_back(r);
    }
    return rows;
}

// Moved so that each coordinate's minimum is 0.
std::set<Site> Moved(const std::vector<Site>& sites)
{
    int lo[3] = {1 << 30, 1 << 30, 1 << 30};
    for (const Site& s : sites) {
        lo[0] = std::min(lo[0], std::get<0>(s));
        lo[1] = std::min(lo[1], std::get<1>(s));
        lo[2] = std::min(lo[2], std::get<2>(s));
    }
    std::set<Site> moved;
    for (const Site& s : sites)
        moved.insert(Site(std::get<0>(s) - lo[0], std::get<1>(s) - lo[1], std::get<2>(s) - lo[2], std::get<3>(s)));
    return moved;
}

// ADDA's geometry text: '#' lines, "Nmat=K", then "ix iy iz [domain]".
std::set<Site> AddaSites(const std::string& file)
{
    std::istringstream in(testutil::ReadFile(folder + "/" + file));
    std::vector<Site> sites;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#' || line.compare(0, 5, "Nmat=") == 0) continue;
        std::istringstream words(line);
        int x, y, z, domain = 1;
        words >> x >> y >> z;
        if (!(words >> domain)) domain = 1;
        sites.emplace_back(x, y, z, domain);
    }
    return Moved(sites);
}

void Drop(void*, MessageKind, const char*) {}

class AddaShape : public ::testing::TestWithParam<Row> {};

TEST_P(AddaShape, GivesAddasDipolesAndDomains)
{
    const Row& row = GetParam();
    const std::set<Site> adda = AddaSites(row.file);
    ASSERT_FALSE(adda.empty()) << row.file;
    MessageSinkScope quiet(&Drop, nullptr);
    TargetRequest request;
    request.text = row.text;
    request.sampling = SitesCentre;
    if (row.limit > 0) {
        request.hasLimits = true;
        request.limits.minn.Set(-row.limit, -row.limit, -row.limit);
        request.limits.maxx.Set(row.limit, row.limit, row.limit);
    }
    const TargetResult r = RunTargetRequest(request);
    ASSERT_TRUE(r.Ok()) << row.text;
    std::vector<Site> ours;
    for (const DipoleIndexed& d : r.target->Dipoles()) ours.emplace_back(d[0], d[1], d[2], d.mx);
    const std::set<Site> moved = Moved(ours);
    size_t missing = 0, extra = 0;
    for (const Site& s : adda) missing += moved.count(s) == 0;
    for (const Site& s : moved) extra += adda.count(s) == 0;
    EXPECT_TRUE(missing == 0 && extra == 0) << row.file << ": " << adda.size() << " sites, " << moved.size()
                                            << " built, " << missing << " missing, " << extra << " extra\n"
                                            << row.text;
}

INSTANTIATE_TEST_SUITE_P(Grids15And16, AddaShape, ::testing::ValuesIn(Rows()),
                         [](const ::testing::TestParamInfo<Row>& param) {
                             std::string n = param.param.file.substr(0, param.param.file.find('.'));
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n + "_" + std::to_string(param.index);
                         });

// Every shape file of the folder has its string.
TEST(AddaShape, EveryFileHasItsString)
{
    EXPECT_EQ(Rows().size(), 44u); // 21 shapes (the prism with two argument sets) at grids 15 and 16
}

} // namespace
