#include "autoplayer.h"

#include <array>
#include <cmath>
#include <queue>
#include <vector>

#include "state.h"

namespace {

const int N = GRID_SIZE;

typedef std::array<std::array<int, N>, N> Grid;
typedef std::array<std::array<bool, N>, N> CellSet;

const int STEP_ROW[4] = {0, 1, 0, -1}; // sides 0..3 as the game numbers them
const int STEP_COL[4] = {-1, 0, 1, 0};

bool onGridCell(int r, int c)
{
    return r >= 0 && r < N && c >= 0 && c < N;
}

int at(const Grid &g, int r, int c)
{
    return onGridCell(r, c) ? g[r][c] : GROUND_WATER;
}

bool sinking(int ground)
{
    return ground == GROUND_SINKING_GRASS || ground == GROUND_SINKING_CRACK || ground == GROUND_SINKING_HOLE;
}

// The cell whose open square holds the point, as the rules find it; a
// point on a border or off the island lies in none.
bool cellOf(float x, float z, int &r, int &c)
{
    for (int i = 0; i < N; i++)
        for (int j = 0; j < N; j++)
            if (x > 4 * i - 2 && x < 4 * i + 2 && z > 4 * j - 2 && z < 4 * j + 2) {
                r = i;
                c = j;
                return true;
            }
    return false;
}

// ---------------------------------------------------------------------------
// What a cut will do: the island falls apart region by region as the rules
// make it, all grass regions but the largest and every crack group left
// without grass beside it.

int flood(const Grid &g, int r, int c, std::array<std::array<int, N>, N> &label, int k, bool (*member)(int))
{
    int count = 0;
    std::vector<std::pair<int, int>> todo = {{r, c}};
    label[r][c] = k;
    while (!todo.empty()) {
        auto [i, j] = todo.back();
        todo.pop_back();
        count++;
        for (int s = 0; s < 4; s++) {
            int ni = i + STEP_ROW[s], nj = j + STEP_COL[s];
            if (onGridCell(ni, nj) && label[ni][nj] == 0 && member(g[ni][nj])) {
                label[ni][nj] = k;
                todo.push_back({ni, nj});
            }
        }
    }
    return count;
}

bool isGrassCode(int g) { return g == GROUND_GRASS; }
bool isCrackCode(int g) { return g == GROUND_CRACK || g == GROUND_HOLE; }

// Turns the cells labelled k into water and marks them sunk.
void sinkLabelled(Grid &g, CellSet &sunk, const std::array<std::array<int, N>, N> &label, int k)
{
    for (int r = 0; r < N; r++)
        for (int c = 0; c < N; c++)
            if (label[r][c] == k) {
                g[r][c] = GROUND_WATER;
                sunk[r][c] = true;
            }
}

// Applies the collapse until nothing more sinks; sunk cells become water.
// Returns the cells that sank (or were sinking already).
CellSet settle(Grid &g)
{
    CellSet sunk{};
    for (int r = 0; r < N; r++)
        for (int c = 0; c < N; c++)
            if (sinking(g[r][c])) {
                sunk[r][c] = true;
                g[r][c] = GROUND_WATER;
            }
    for (bool changed = true; changed;) {
        changed = false;
        std::array<std::array<int, N>, N> label{};
        std::vector<int> size = {0};
        for (int r = 0; r < N; r++)
            for (int c = 0; c < N; c++)
                if (g[r][c] == GROUND_GRASS && label[r][c] == 0)
                    size.push_back(flood(g, r, c, label, (int)size.size(), isGrassCode));
        if (size.size() > 2) {
            int smallest = 1;
            for (int k = 1; k < (int)size.size(); k++)
                if (size[k] < size[smallest])
                    smallest = k;
            sinkLabelled(g, sunk, label, smallest);
            changed = true;
            continue;
        }
        std::array<std::array<int, N>, N> group{};
        int k = 0;
        for (int r = 0; r < N; r++)
            for (int c = 0; c < N; c++)
                if (isCrackCode(g[r][c]) && group[r][c] == 0)
                    flood(g, r, c, group, ++k, isCrackCode);
        for (int label_k = 1; label_k <= k; label_k++) {
            bool held = false;
            for (int r = 0; r < N; r++)
                for (int c = 0; c < N; c++)
                    if (group[r][c] == label_k)
                        for (int s = 0; s < 4; s++)
                            held = held || at(g, r + STEP_ROW[s], c + STEP_COL[s]) == GROUND_GRASS;
            if (held)
                continue;
            sinkLabelled(g, sunk, group, label_k);
            changed = true;
        }
    }
    return sunk;
}

struct Cut {
    int row, col, side;
    Grid after;   // the island once everything has settled
    CellSet sunk; // what sinks because of this cut
    int sunkGrass = 0;
    int sunkHoles = 0; // hole marks lost with it
};

// The cut fired from the hole at (row, col) toward `side`; false when it
// would crack nothing.
bool planCut(const Grid &now, int row, int col, int side, Cut &cut)
{
    cut.row = row;
    cut.col = col;
    cut.side = side;
    cut.after = now;
    int r = row + STEP_ROW[side], c = col + STEP_COL[side];
    if (at(now, r, c) != GROUND_GRASS)
        return false;
    while (at(cut.after, r, c) == GROUND_GRASS) {
        cut.after[r][c] = GROUND_CRACK;
        r += STEP_ROW[side];
        c += STEP_COL[side];
    }
    Grid before = now;
    CellSet already = settle(before);
    cut.sunk = settle(cut.after);
    cut.sunkGrass = 0;
    for (int i = 0; i < N; i++)
        for (int j = 0; j < N; j++) {
            if (already[i][j])
                cut.sunk[i][j] = false;
            if (cut.sunk[i][j] && now[i][j] == GROUND_GRASS)
                cut.sunkGrass++;
            if (cut.sunk[i][j] && now[i][j] == GROUND_HOLE)
                cut.sunkHoles++;
        }
    return !cut.sunk[row][col];
}

std::vector<Cut> allCuts(const Grid &g, const std::array<std::array<int, N>, N> &objects)
{
    std::vector<Cut> cuts;
    for (int r = 0; r < N; r++)
        for (int c = 0; c < N; c++)
            if (g[r][c] == GROUND_HOLE && objects[r][c] == OBJECT_HOLE_MARK)
                for (int s = 0; s < 4; s++) {
                    Cut cut;
                    if (planCut(g, r, c, s, cut))
                        cuts.push_back(cut);
                }
    return cuts;
}

// ---------------------------------------------------------------------------
// What the screen shows.

struct Seen {
    Grid ground;
    std::array<std::array<int, N>, N> objects;
    float lastX[ENEMY_SLOTS] = {}, lastZ[ENEMY_SLOTS] = {};
    bool known[ENEMY_SLOTS] = {};
};

Seen seen;

bool standing(int e)
{
    return enemyAlive[e] && posYenemy[e] >= 1.0f;
}

// Where a walking quince is heading, from how it moved since the last frame.
void motionOf(int e, float &dx, float &dz)
{
    dx = seen.known[e] ? posXenemy[e] - seen.lastX[e] : 0.0f;
    dz = seen.known[e] ? posZenemy[e] - seen.lastZ[e] : 0.0f;
    float n = std::hypot(dx, dz);
    if (n > 0.0f) {
        dx /= n;
        dz /= n;
    }
}

// Whether quince e goes down if the cells in `sunk` sink now.
bool doomed(int e, const CellSet &sunk)
{
    int r, c;
    if (!cellOf(posXenemy[e], posZenemy[e], r, c))
        return false;
    float dx, dz;
    motionOf(e, dx, dz);
    int tr, tc;
    bool moving = dx != 0.0f || dz != 0.0f;
    if (moving && cellOf(posXenemy[e] + 2.0f * dx, posZenemy[e] + 2.0f * dz, tr, tc) && sunk[tr][tc])
        return true; // a move once begun is finished, into the sinking cell
    if (!sunk[r][c])
        return false;
    int ar, ac;
    return !moving || (cellOf(posXenemy[e] + 0.6f * dx, posZenemy[e] + 0.6f * dz, ar, ac) && sunk[ar][ac]);
}

// Cells a quince can wander to from where it stands.
CellSet reachOf(const Grid &g, int e)
{
    CellSet reach{};
    int r, c;
    if (!cellOf(posXenemy[e], posZenemy[e], r, c))
        return reach;
    std::vector<std::pair<int, int>> todo = {{r, c}};
    reach[r][c] = true;
    while (!todo.empty()) {
        auto [i, j] = todo.back();
        todo.pop_back();
        for (int s = 0; s < 4; s++) {
            int ni = i + STEP_ROW[s], nj = j + STEP_COL[s];
            if (onGridCell(ni, nj) && !reach[ni][nj] && g[ni][nj] == GROUND_GRASS &&
                seen.objects[ni][nj] != OBJECT_OBSTACLE && seen.objects[ni][nj] != OBJECT_ENEMY_START) {
                reach[ni][nj] = true;
                todo.push_back({ni, nj});
            }
        }
    }
    return reach;
}

// ---------------------------------------------------------------------------
// Finding the way on foot.

bool walkable(const Grid &settled, int r, int c)
{
    int g = at(seen.ground, r, c);
    if (!(g == GROUND_GRASS || g == GROUND_CRACK || g == GROUND_HOLE) || at(settled, r, c) == GROUND_WATER ||
        seen.objects[r][c] == OBJECT_OBSTACLE)
        return false;
    // A quince that went under leaves its catching distance where it sank.
    for (int e = 0; e < ENEMY_SLOTS; e++) {
        int er, ec;
        if (!enemyAlive[e] && (posXenemy[e] != 0.0f || posZenemy[e] != 0.0f) &&
            cellOf(posXenemy[e], posZenemy[e], er, ec) && er == r && ec == c)
            return false;
    }
    return true;
}

// Steps from (r, c) to (tr, tc), cells beside standing quinces costing more.
std::vector<std::pair<int, int>> route(const Grid &settled, int r, int c, int tr, int tc)
{
    std::array<std::array<int, N>, N> cost, from;
    for (auto &row : cost)
        row.fill(1 << 30);
    std::priority_queue<std::pair<int, int>, std::vector<std::pair<int, int>>, std::greater<>> open;
    cost[r][c] = 0;
    from[r][c] = -1;
    open.push({0, r * N + c});
    while (!open.empty()) {
        auto [d, cell] = open.top();
        open.pop();
        int i = cell / N, j = cell % N;
        if (d > cost[i][j])
            continue;
        for (int s = 0; s < 4; s++) {
            int ni = i + STEP_ROW[s], nj = j + STEP_COL[s];
            if (!onGridCell(ni, nj) || !walkable(settled, ni, nj))
                continue;
            int extra = 0;
            for (int e = 0; e < ENEMY_SLOTS; e++)
                if (enemyAlive[e] && std::hypot(posXenemy[e] - 4.0f * ni, posZenemy[e] - 4.0f * nj) < 4.5f)
                    extra += 12;
            if (d + 1 + extra < cost[ni][nj]) {
                cost[ni][nj] = d + 1 + extra;
                from[ni][nj] = i * N + j;
                open.push({cost[ni][nj], ni * N + nj});
            }
        }
    }
    std::vector<std::pair<int, int>> path;
    if (cost[tr][tc] == (1 << 30))
        return path;
    for (int cell = tr * N + tc; cell != r * N + c; cell = from[cell / N][cell % N])
        path.insert(path.begin(), {cell / N, cell % N});
    return path;
}

// ---------------------------------------------------------------------------
// Choosing where to cut.

double expectedCatch(const Cut &cut)
{
    double value = 0;
    for (int e = 0; e < ENEMY_SLOTS; e++) {
        if (!standing(e))
            continue;
        CellSet reach = reachOf(seen.ground, e);
        int inside = 0, all = 0;
        for (int r = 0; r < N; r++)
            for (int c = 0; c < N; c++)
                if (reach[r][c]) {
                    all++;
                    inside += cut.sunk[r][c];
                }
        value += all ? (double)inside / all : 0.0;
        if (doomed(e, cut.sunk))
            value += 2.0;
    }
    return value;
}

// After the cut, can a later cut still catch a quince that this one leaves?
// One cut that sinks nothing may be needed first to open the way.
bool catchableAfter(const Cut &cut, bool mayPrepare)
{
    for (const Cut &next : allCuts(cut.after, seen.objects)) {
        for (int e = 0; e < ENEMY_SLOTS; e++) {
            if (!standing(e) || doomed(e, cut.sunk))
                continue;
            CellSet reach = reachOf(cut.after, e);
            for (int r = 0; r < N; r++)
                for (int c = 0; c < N; c++)
                    if (reach[r][c] && next.sunk[r][c])
                        return true;
        }
        if (mayPrepare && next.sunkGrass == 0 && catchableAfter(next, false))
            return true;
    }
    return false;
}

bool leavesAWay(const Cut &cut, int doomedCount)
{
    int standingNow = 0;
    for (int e = 0; e < ENEMY_SLOTS; e++)
        standingNow += standing(e);
    return doomedCount >= standingNow || catchableAfter(cut, true);
}

int doomedBy(const Cut &cut)
{
    int n = 0;
    for (int e = 0; e < ENEMY_SLOTS; e++)
        n += standing(e) && doomed(e, cut.sunk);
    return n;
}

// ---------------------------------------------------------------------------
// The keys.

struct Hands {
    bool turning = false; // a turn key was pressed last frame
    bool fired = false;   // space was pressed last frame
};

Hands hands;
const Controls *controls = nullptr;

void letGo()
{
    controls->release('w');
    controls->release('r');
    controls->release('a');
    controls->release('d');
    controls->release(' ');
}

bool headingSettled()
{
    return std::fmod(std::fabs(roty), 90.0f) == 0.0f;
}

int facingSide()
{
    int side = ((int)std::lround(roty / 90.0f)) % 4;
    return side < 0 ? side + 4 : side;
}

// Turns toward `side`; returns true once facing it.
bool face(int side)
{
    if (hands.turning || !headingSettled()) {
        hands.turning = false;
        return false;
    }
    int diff = (side - facingSide() + 4) % 4;
    if (diff == 0)
        return true;
    controls->hold(diff == 3 ? 'a' : 'd');
    hands.turning = true;
    return false;
}

bool clearOfQuinces()
{
    for (int e = 0; e < ENEMY_SLOTS; e++)
        if (std::hypot(posX - posXenemy[e], posZ - posZenemy[e]) < 1.95f)
            return false;
    return true;
}

// Walks toward the centre of the neighbouring cell (r, c); true once there.
bool stepTo(int r, int c)
{
    float dx = 4.0f * r - posX, dz = 4.0f * c - posZ;
    float remaining = std::fabs(dx) + std::fabs(dz);
    if (remaining < 0.05f)
        return true;
    int side = std::fabs(dx) > std::fabs(dz) ? (dx > 0 ? 1 : 3) : (dz > 0 ? 2 : 0);
    if (!face(side) || !clearOfQuinces())
        return false;
    controls->hold('w');
    if (remaining >= 0.1f)
        controls->hold('r');
    return false;
}

// ---------------------------------------------------------------------------
// The plan.

struct Plan {
    bool has = false;
    Cut cut;
    bool fireAtOnce = false; // a cut that sinks nothing, made to prepare the next
    int madeAt = 0;
};

Plan plan;

void choosePlan(int frame)
{
    std::vector<Cut> cuts = allCuts(seen.ground, seen.objects);
    Grid settled = seen.ground;
    settle(settled);
    int pr, pc;
    plan.has = false;
    plan.madeAt = frame;
    if (!cellOf(posX, posZ, pr, pc))
        return;
    double best = -1e9;
    for (const Cut &cut : cuts) {
        bool here = cut.row == pr && cut.col == pc;
        size_t steps = here ? 0 : route(settled, pr, pc, cut.row, cut.col).size();
        if (!here && steps == 0)
            continue;
        double value = cut.sunkGrass > 0 ? expectedCatch(cut) : 0.0;
        if (value <= 0.0)
            continue;
        // Every hole lost is a cut that can no longer be made.
        value -= 0.01 * steps + 0.25 * cut.sunkHoles;
        if (value > best) {
            best = value;
            plan = Plan{true, cut, false, frame};
        }
    }
    if (plan.has)
        return;
    // Nothing to catch anywhere: make the cut that opens the best next one.
    for (const Cut &cut : cuts) {
        if (cut.sunkGrass > 0)
            continue;
        bool here = cut.row == pr && cut.col == pc;
        if (!here && route(settled, pr, pc, cut.row, cut.col).empty())
            continue;
        double value = 0;
        for (const Cut &next : allCuts(cut.after, seen.objects))
            value = std::max(value, next.sunkGrass > 0 ? expectedCatch(next) : 0.0);
        if (value > best) {
            best = value;
            plan = Plan{true, cut, true, frame};
        }
    }
}

bool gridChanged()
{
    bool changed = false;
    for (int r = 0; r < N; r++)
        for (int c = 0; c < N; c++) {
            changed = changed || seen.ground[r][c] != lowerGrid[r][c] || seen.objects[r][c] != upperGrid[r][c];
            seen.ground[r][c] = lowerGrid[r][c];
            seen.objects[r][c] = upperGrid[r][c];
        }
    return changed;
}

// At the hole: fire the best cut from here that catches someone and leaves
// a way to catch the rest.
bool fireFromHere(int pr, int pc)
{
    const Cut *chosen = nullptr;
    int most = 0;
    std::vector<Cut> cuts;
    for (int s = 0; s < 4; s++) {
        Cut cut;
        if (planCut(seen.ground, pr, pc, s, cut))
            cuts.push_back(cut);
    }
    for (const Cut &cut : cuts) {
        int n = cut.sunkGrass > 0 ? doomedBy(cut) : 0;
        bool prepared = plan.fireAtOnce && cut.side == plan.cut.side;
        if ((n > most || (prepared && most == 0)) && leavesAWay(cut, n)) {
            most = std::max(n, 1);
            chosen = &cut;
        }
    }
    if (!chosen) {
        face(plan.cut.side); // wait facing the planned cut
        return false;
    }
    if (!face(chosen->side))
        return false;
    if (!hands.fired) {
        controls->hold(' ');
        hands.fired = true;
        return true;
    }
    return false;
}

void act(int frame)
{
    letGo();
    bool fired = hands.fired;
    hands.fired = false;
    bool changed = gridChanged();
    int pr, pc;
    if (!cellOf(posX, posZ, pr, pc)) {
        // Stopped on a cell border: carry on into the cell ahead.
        if (!fired && clearOfQuinces())
            controls->hold('w');
        return;
    }
    if (changed || frame == 0 || frame - plan.madeAt > (plan.has ? 240 : 20))
        choosePlan(frame);
    if (!plan.has || fired)
        return;
    bool atCentre = std::fabs(posX - 4.0f * pr) + std::fabs(posZ - 4.0f * pc) < 0.05f;
    if (pr == plan.cut.row && pc == plan.cut.col && atCentre) {
        fireFromHere(pr, pc);
        return;
    }
    Grid settled = seen.ground;
    settle(settled);
    if (atCentre) {
        std::vector<std::pair<int, int>> path = route(settled, pr, pc, plan.cut.row, plan.cut.col);
        if (!path.empty())
            stepTo(path[0].first, path[0].second);
        return;
    }
    // Between cells: go on to the nearer centre along the way we face.
    int side = facingSide();
    float ahead = side == 1 ? 4.0f * pr - posX : side == 3 ? posX - 4.0f * pr : side == 2 ? 4.0f * pc - posZ : posZ - 4.0f * pc;
    int tr = pr, tc = pc;
    if (ahead < 0.0f) {
        tr += STEP_ROW[side];
        tc += STEP_COL[side];
    }
    if (walkable(settled, tr, tc))
        stepTo(tr, tc);
}

void remember()
{
    for (int e = 0; e < ENEMY_SLOTS; e++) {
        seen.lastX[e] = posXenemy[e];
        seen.lastZ[e] = posZenemy[e];
        seen.known[e] = true;
    }
}

} // namespace

bool autoplay(int limit, const Controls &playWith)
{
    controls = &playWith;
    seen = Seen();
    plan = Plan();
    hands = Hands();
    gridChanged();
    for (int frame = 0; frame < limit && !countingDown; frame++) {
        act(frame);
        remember();
        controls->frame();
    }
    letGo();
    return countingDown && wonStage;
}
