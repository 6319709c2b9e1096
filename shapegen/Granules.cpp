#include "shapegen/Granules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "General/Messages.h"
#include "shapegen/PortableRandom.h"
#include "shapegen/SphereHash.h"

namespace {

// Boxes of the host beyond this many cells are refused: the test of a
// ball's sites looks them up in a dense map of the host's box.
constexpr double MaxHostBoxCells = 1 << 28;

// Consecutive rejected draws, per ball the host could hold, after which the
// host counts as saturated.
constexpr double RejectionsPerBall = 40.0;

using V = Vect3<double>;

bool Refuse(const char* what)
{
    MessageOf(MessageError, "Granules. %s.\n", what);
    return false;
}

bool RefuseRequest(const GranuleRequest& rq)
{
    if (rq.host < 1 || rq.host > 255 || rq.composition < 1 || rq.composition > 255)
        return Refuse("The host's and the granules' compositions must lie in 1 to 255");
    // A ball narrower than a dipole takes one site at most, and most draws none.
    if (!(rq.diameter >= 1) || !std::isfinite(rq.diameter))
        return Refuse("The diameter must be a number of at least 1 lattice unit");
    if (!(rq.fraction >= 0 && rq.fraction <= 1)) return Refuse("The fraction must lie in 0 to 1");
    if (!(rq.spread >= 1) || !std::isfinite(rq.spread))
        return Refuse("The spread of the diameters must be a number of at least 1");
    return true;
}

// The host's sites (their numbers among the dipoles) and its box, each cell
// holding the dipole's number + 1 while it is a free host site, else 0.
struct HostMap {
    std::vector<size_t> sites;
    int lo[3] = {0, 0, 0}, hi[3] = {-1, -1, -1};
    size_t ny = 0, nz = 0;
    std::vector<std::uint32_t> map;

    size_t Cell(int x, int y, int z) const
    {
        return (static_cast<size_t>(x - lo[0]) * ny + static_cast<size_t>(y - lo[1])) * nz +
               static_cast<size_t>(z - lo[2]);
    }
    bool InBox(int x, int y, int z) const
    {
        return x >= lo[0] && x <= hi[0] && y >= lo[1] && y <= hi[1] && z >= lo[2] && z <= hi[2];
    }
};

bool MapHost(const std::vector<DipoleIndexed>& dipoles, unsigned composition, HostMap& host)
{
    const unsigned char h = static_cast<unsigned char>(composition);
    for (size_t i = 0; i < dipoles.size(); ++i) {
        const DipoleIndexed& d = dipoles[i];
        if (d.mx != h || d.my != h || d.mz != h) continue;
        for (int k = 0; k < 3; ++k) {
            if (host.sites.empty() || d.data[k] < host.lo[k]) host.lo[k] = d.data[k];
            if (host.sites.empty() || d.data[k] > host.hi[k]) host.hi[k] = d.data[k];
        }
        host.sites.push_back(i);
    }
    if (host.sites.empty()) {
        MessageOf(MessageError, "Granules. No site has composition %u: there is no host for the granules.\n",
                  composition);
        return false;
    }
    const size_t nx = static_cast<size_t>(host.hi[0] - host.lo[0] + 1);
    host.ny = static_cast<size_t>(host.hi[1] - host.lo[1] + 1);
    host.nz = static_cast<size_t>(host.hi[2] - host.lo[2] + 1);
    if (static_cast<double>(nx) * host.ny * host.nz > MaxHostBoxCells)
        return Refuse("The host's box holds more than 2^28 lattice cells");
    host.map.assign(nx * host.ny * host.nz, 0);
    for (size_t i : host.sites) {
        const DipoleIndexed& d = dipoles[i];
        host.map[host.Cell(d.data[0], d.data[1], d.data[2])] = static_cast<std::uint32_t>(i + 1);
    }
    return true;
}

// A ball's sites as offsets from the lattice point nearest its centre cover
// every centre within that point's cell: the offsets within
// diameter / 2 + sqrt(3)/2, tested exactly per draw; none for reach < 0.
void BallOffsets(double diameter, int reach, std::vector<Vect3<int>>& offsets)
{
    const double ri = diameter / 2 + 0.8660254037844386;
    for (int x = -reach; x <= reach; ++x)
        for (int y = -reach; y <= reach; ++y)
            for (int z = -reach; z <= reach; ++z)
                if (std::sqrt(static_cast<double>(x * x + y * y + z * z)) <= ri) offsets.emplace_back(x, y, z);
}

// The free host sites a ball of diameter di centred at c takes (at is the
// host site nearest c, ball its offsets); false when a site of the ball is
// not a free host site.
bool BallSites(const HostMap& host, const DipoleIndexed& at, const V& c, double di, const std::vector<Vect3<int>>& ball,
               std::vector<size_t>& sites)
{
    const double ri = di / 2;
    sites.clear();
    for (const Vect3<int>& o : ball) {
        const int x = at.data[0] + o[0], y = at.data[1] + o[1], z = at.data[2] + o[2];
        const V d(x - c.data[0], y - c.data[1], z - c.data[2]);
        if (d.Scalar(d) > ri * ri) continue;
        if (!host.InBox(x, y, z)) return false;
        const std::uint32_t m = host.map[host.Cell(x, y, z)];
        if (m == 0) return false;
        sites.push_back(m - 1);
    }
    return true;
}

// The result's counts and fractions; the balls' sites take the granules'
// composition unless the fraction reached falls short of the one asked.
bool FinishGranules(std::vector<DipoleIndexed>& dipoles, const GranuleRequest& rq, const std::vector<size_t>& taken,
                    double volumes, GranuleResult& result)
{
    const double hostSites = static_cast<double>(result.hostSites);
    result.granules = result.centres.size();
    result.granuleSites = taken.size();
    result.latticeFraction = static_cast<double>(taken.size()) / hostSites;
    result.continuousFraction = volumes / hostSites;
    if (static_cast<double>(taken.size()) < (rq.fraction - GranuleFractionTolerance) * hostSites) {
        MessageOf(MessageError,
                  "Granules. The host of composition %u takes balls of diameter %g up to a lattice fraction of %.4f "
                  "(continuous %.4f), short of the %g asked (seed %llu).\n",
                  rq.host, rq.diameter, result.latticeFraction, result.continuousFraction, rq.fraction,
                  static_cast<unsigned long long>(result.seed));
        return false;
    }
    const unsigned char g = static_cast<unsigned char>(rq.composition);
    for (size_t i : taken) {
        dipoles[i].SetMaterial(g, g, g);
        dipoles[i].SetIndex(-1);
    }
    return true;
}

} // namespace

std::string GranuleSummary(const GranuleRequest& rq, const GranuleResult& r)
{
    char buf[360];
    char balls[128];
    if (rq.spread > 1)
        std::snprintf(balls, sizeof(balls),
                      "%zu balls of lognormal diameters, geometric mean %g and standard deviation %g", r.granules,
                      rq.diameter, rq.spread);
    else
        std::snprintf(balls, sizeof(balls), "%zu balls of diameter %g", r.granules, rq.diameter);
    std::snprintf(buf, sizeof(buf),
                  "granules of composition %u in composition %u: seed %llu, lattice fraction %.4f, continuous "
                  "fraction %.4f (%s)",
                  rq.composition, rq.host, static_cast<unsigned long long>(r.seed), r.latticeFraction,
                  r.continuousFraction, balls);
    return buf;
}

bool PlaceGranules(std::vector<DipoleIndexed>& dipoles, const GranuleRequest& rq, GranuleResult& result)
{
    result = GranuleResult();
    result.seed = rq.seeded ? rq.seed : PortableRandom::FreshSeed();
    if (!RefuseRequest(rq)) return false;
    HostMap host;
    const bool mapped = MapHost(dipoles, rq.host, host);
    result.hostSites = host.sites.size();
    if (!mapped) return false;

    // Lognormal diameters stay within three geometric standard deviations.
    const double spread3 = rq.spread * rq.spread * rq.spread;
    const double largest = rq.diameter * spread3, smallest = std::max(1.0, rq.diameter / spread3);
    const double hostSites = static_cast<double>(host.sites.size());
    const double ballVolume = PortableRandom::Pi / 6 * rq.diameter * rq.diameter * rq.diameter;
    // A ball holds every lattice point of the ball of radius - sqrt(3)/2
    // about its centre's nearest site: one larger than the host fits nowhere
    // (and its offsets would not fit in memory).
    const double inner = rq.diameter / 2 - 0.8660254037844386;
    const bool fits = !(inner > 0 && 4.0 / 3.0 * PortableRandom::Pi * inner * inner * inner > hostSites);
    std::vector<Vect3<int>> offsets;
    if (fits) BallOffsets(rq.diameter, static_cast<int>(std::ceil(rq.diameter / 2 + 0.8660254037844386)), offsets);

    const double high = (rq.fraction + GranuleFractionTolerance) * hostSites;
    const double maxRejections = RejectionsPerBall * std::max(1.0, hostSites / ballVolume) + 1000;
    PortableRandom random(result.seed);
    SphereHash placedHash(largest, host.sites.size()); // every ball kept takes a site at least
    std::vector<V>& centres = result.centres;
    std::vector<double>& diameters = result.diameters;
    std::vector<Vect3<int>> own; // the offsets of a ball of another diameter
    std::vector<size_t> taken;   // the dipoles the balls took, in order
    std::vector<size_t> sites;
    double volumes = 0, rejections = 0;
    double di = rq.diameter; // the diameter of the ball being placed
    bool drawNext = true;
    while (fits && static_cast<double>(taken.size()) < rq.fraction * hostSites && rejections < maxRejections) {
        const DipoleIndexed& at = dipoles[host.sites[static_cast<size_t>(random.Index(host.sites.size()))]];
        const double ox = random.Uniform() - 0.5, oy = random.Uniform() - 0.5, oz = random.Uniform() - 0.5;
        const V c(at.data[0] + ox, at.data[1] + oy, at.data[2] + oz);
        // A ball keeps its drawn diameter until it is placed, so that the
        // balls placed follow the distribution (redrawn at every try, the
        // small ones would win).
        if (rq.spread > 1 && drawNext) {
            di = std::min(largest, std::max(smallest, rq.diameter * std::exp(std::log(rq.spread) * random.Normal())));
            drawNext = false;
            own.clear();
            BallOffsets(di, static_cast<int>(std::ceil(di / 2 + 0.8660254037844386)), own);
        }
        const bool apart = placedHash.ForNear(c, (di + largest) / 2, [&](int n) {
            const V d = centres[static_cast<size_t>(n)] - c;
            const double least = (di + diameters[static_cast<size_t>(n)]) / 2;
            return d.Scalar(d) >= least * least;
        });
        if (!apart || !BallSites(host, at, c, di, rq.spread > 1 ? own : offsets, sites) || sites.empty() ||
            static_cast<double>(taken.size() + sites.size()) > high) {
            ++rejections;
            continue;
        }
        rejections = 0;
        for (size_t i : sites) {
            host.map[host.Cell(dipoles[i].data[0], dipoles[i].data[1], dipoles[i].data[2])] = 0;
            taken.push_back(i);
        }
        placedHash.Insert(static_cast<int>(centres.size()), c);
        centres.push_back(c);
        diameters.push_back(di);
        volumes += PortableRandom::Pi / 6 * di * di * di;
        drawNext = true;
    }
    return FinishGranules(dipoles, rq, taken, volumes, result);
}
