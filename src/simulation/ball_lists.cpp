#include "simulation/ball_lists.h"

#include <algorithm>
#include <cmath>

#include "simulation/listed_near.h"

namespace {
// How far a ball may stray from its reference point before it is relisted, in
// pixels. Among others: 2, plus 5 times the square root of its speed in pixels
// a sub-step (about 6 in a churning crowd), up to 20. A relisting costs about
// as much as a few hundred candidates in the pair passes; a wider allowance
// means fewer relistings and more candidates, and the two balance near one
// that grows with the square root of the speed. Alone: as far as it moves in
// 20 sub-steps, up to 128, so that a ball in free fall is relisted every
// twenty sub-steps instead of every one or two, and costs no candidates.
constexpr double allowance = 2.0;
constexpr double perRootSpeed = 5.0, usualLargest = 20.0;
constexpr double stepsAhead = 20.0, largestAllowance = 128.0;
// Every list has room to grow by this much when the lists are made; one that
// outgrows its room moves to the end, with twice the room it needs. All the
// lists are made again once more than one ball in this many strays in one
// sub-step, or the lists have spread over twice their room.
constexpr std::uint32_t spareRoom = 4;
constexpr std::size_t strayShare = 2;

// A NaN or infinite speed leaves the largest allowance.
double allowanceFor(const Vector2D& velocity, bool alone) {
  const double speed = std::abs(velocity.x) + std::abs(velocity.y);
  const double wanted =
      alone ? allowance + stepsAhead * speed : allowance + perRootSpeed * std::sqrt(speed);
  const double largest = alone ? largestAllowance : usualLargest;
  return wanted <= largest ? wanted : largest;
}

bool finite(const Vector2D& p) {
  return std::isfinite(p.x) && std::isfinite(p.y);
}

// Where a ball is listed from: ahead of it along its velocity, by three
// quarters of its allowance beyond the base, so that a ball that moves on
// steadily crosses its allowance from one side to the other before it strays,
// rather than from the middle, and one that turns back still has the base
// allowance and the last quarter. The share is the same for every allowance:
// a stray that was alone and is relisted with the usual allowance then stays
// inside what it was listed with, which the search of another stray of the
// same sub-step still sees. Measured on the long game over 1,000 sub-steps at
// 5,000 balls: 114,100 strays instead of 138,700 (a ball that fell out of the
// arena and falls on is relisted every 35 sub-steps instead of 20), and the
// frame on two threads 3.42 to 3.68 ms against 3.48 to 3.78; a half: 118,600
// strays, 3.47 to 3.69 ms; all of it: 113,600 strays, but all the lists made
// again more often, 3.51 to 3.80 ms.
constexpr double ahead = 0.75;

Vector2D referencePoint(const Ball& ball, double allowed) {
  const double speed = std::abs(ball.velocity.x) + std::abs(ball.velocity.y);
  if (!(speed > 0.0)) {
    return ball.position;
  }
  // The speed is the Manhattan length of the velocity, at least its length. A
  // ball that stands at a non-finite place stays listed there.
  const Vector2D point = ball.position + ball.velocity * (ahead * (allowed - allowance) / speed);
  return finite(point) ? point : ball.position;
}
}  // namespace

void BallLists::prepare(const std::vector<Ball>& balls) {
  if (balls.size() < balls_.size()) {
    *this = BallLists();
  }
  for (std::uint32_t i = 0; i < balls_.size(); ++i) {
    remake_ = remake_ || balls[i].radius != balls_[i].radius;
    // Only a position set from outside turns finite again.
    if (!finite(balls_[i].reference) && finite(balls[i].position) && !balls_[i].stray) {
      balls_[i].stray = true;
      strays_.push_back(i);
    }
    moved(i, balls[i].position);
  }
  // New balls are strays.
  for (auto i = static_cast<std::uint32_t>(balls_.size()); i < balls.size(); ++i) {
    strays_.push_back(i);
  }
  const auto none = static_cast<std::uint32_t>(partners_.size());
  balls_.resize(balls.size(), Listed{Vector2D(NAN, NAN), 0.0, 0.0, -1.0, 0, true, false});
  lists_.resize(balls.size(), List{none, none, none});
  foundStart_.resize(balls.size() + 1);
}

void BallLists::refresh(const std::vector<Ball>& balls, HelperThread* helper) {
  strays_.insert(strays_.end(), straysAbove_.begin(), straysAbove_.end());
  straysAbove_.clear();
  remake_ = remake_ || strays_.size() * strayShare > balls.size() ||
            partners_.size() > 2 * compactSize_ + 64;
  if (remake_) {
    makeAll(balls, helper);
  } else if (!strays_.empty()) {
    relistStrays(balls, helper);
  }
  for (std::uint32_t i : strays_) {
    balls_[i].stray = false;
  }
  strays_.clear();
}

void BallLists::reference(std::uint32_t i, const Ball& ball, double allowed) {
  Listed& listed = balls_[i];
  const bool touches = finite(ball.position);
  listed.reference = referencePoint(ball, allowed);
  listed.radius = ball.radius;
  listed.allowance = allowed;
  listed.reach = touches ? std::abs(static_cast<double>(ball.radius)) + allowed : -1.0;
  listed.allowanceSquared = touches ? square(allowed * (1.0 - listingSlack)) : INFINITY;
  classes_.set(i, listed.reference, listed.reach);
}

// Writes to found, from count on, the balls listed with own that are below
// below and not own itself, and returns the new count.
std::size_t BallLists::collect(const Entry& own, std::uint32_t below, std::size_t count,
                               std::vector<std::uint32_t>& found) const {
  const WidePath path = fastestWidePath();
  classes_.visitNear(own.point, own.reach, [&](const Entry* begin, const Entry* end) {
    // Four more than the most there can be, for the last four written at once.
    const std::size_t most = count + static_cast<std::size_t>(end - begin) + 4;
    if (found.size() < most) {
      found.resize(2 * most);
    }
    count = static_cast<std::size_t>(
        writeListed(path, own, below, begin, end, found.data() + count) - found.data());
  });
  return count;
}

void BallLists::makeRoom(std::uint32_t i, std::uint32_t more) {
  List& list = lists_[i];
  if (list.roomEnd - list.end >= more) {
    return;
  }
  const auto start = static_cast<std::uint32_t>(partners_.size());
  partners_.resize(start + 2 * (list.end - list.start + more));
  std::uint32_t* const data = partners_.data();
  std::copy(data + list.start, data + list.end, data + start);
  list.end = start + (list.end - list.start);
  list.start = start;
  list.roomEnd = static_cast<std::uint32_t>(partners_.size());
}

// Lists are short: counting where i belongs costs no mispredicted branch, as a
// binary search would.
void BallLists::enter(std::uint32_t h, std::uint32_t i) {
  const std::uint32_t* const list = partners_.data() + lists_[h].start;
  const std::uint32_t length = lists_[h].end - lists_[h].start;
  const auto below = static_cast<std::uint32_t>(
      std::count_if(list, list + length, [i](std::uint32_t p) { return p < i; }));
  if (below == length || list[below] != i) {
    makeRoom(h, 1);
    std::uint32_t* const moved = partners_.data() + lists_[h].start;
    std::copy_backward(moved + below, moved + length, moved + length + 1);
    moved[below] = i;
    ++lists_[h].end;
  }
}

void BallLists::makeAll(const std::vector<Ball>& balls, HelperThread* helper) {
  remake_ = false;
  const std::size_t n = balls.size();
  // Each ball keeps the allowance it was last given, if that is wider.
  for (std::uint32_t i = 0; i < n; ++i) {
    reference(i, balls[i], std::max(balls_[i].allowance, allowanceFor(balls[i].velocity, false)));
    lists_[i].end = 0;
  }
  classes_.update();
  // Stage 1: each ball finds the balls below it that are listed with it. That
  // changes nothing but what is found, so two threads may share the balls.
  auto collectFrom = [&](std::uint32_t from, std::uint32_t to, std::vector<std::uint32_t>& found) {
    std::size_t count = 0;
    for (std::uint32_t k = from; k < to; ++k) {
      foundStart_[k] = static_cast<std::uint32_t>(count);
      if (balls_[k].reach >= 0.0) {
        count = collect(Entry{balls_[k].reference, balls_[k].reach, k}, k, count, found);
      }
    }
    return count;
  };
  const auto all = static_cast<std::uint32_t>(n);
  std::size_t count = 0;
  if (helper != nullptr) {
    std::size_t counts[2];
    const std::uint32_t half =
        helper->run(makeSplit_, all, [&](unsigned part, std::uint32_t from, std::uint32_t to) {
          counts[part] = collectFrom(from, to, part == 0 ? found_ : foundSecond_);
        });
    // The second part's finds go after the first's.
    found_.resize(std::max(found_.size(), counts[0] + counts[1]));
    std::copy(foundSecond_.begin(), foundSecond_.begin() + counts[1], found_.begin() + counts[0]);
    for (std::uint32_t k = half; k < all; ++k) {
      foundStart_[k] += static_cast<std::uint32_t>(counts[0]);
    }
    count = counts[0] + counts[1];
  } else {
    count = collectFrom(0, all, found_);
  }
  foundStart_[n] = static_cast<std::uint32_t>(count);
  // Stage 2: entering each ball, in ascending order, in the lists of the balls
  // below it that found it leaves every list ascending.
  for (std::size_t f = 0; f < count; ++f) {
    ++lists_[found_[f]].end;
  }
  std::uint32_t room = 0;
  for (List& list : lists_) {
    list.start = room;
    room += list.end + spareRoom;
    list.end = list.start;
    list.roomEnd = room;
  }
  partners_.resize(room);
  for (std::uint32_t k = 0; k < n; ++k) {
    for (std::uint32_t f = foundStart_[k]; f < foundStart_[k + 1]; ++f) {
      partners_[lists_[found_[f]].end++] = k;
    }
  }
  compactSize_ = room;
}

void BallLists::relistStrays(const std::vector<Ball>& balls, HelperThread* helper) {
  // Stage 1: new reference points. A stray that was alone when it was last
  // listed is offered the allowance of one alone.
  before_.clear();
  for (std::uint32_t i : strays_) {
    before_.push_back(Entry{balls_[i].reference, balls_[i].reach, i});
    reference(i, balls[i], allowanceFor(balls[i].velocity, balls_[i].alone));
  }
  classes_.update();
  // Stage 2: each stray's neighbours are found, which changes nothing but
  // what is found, so two threads may share the strays.
  const auto count = static_cast<std::uint32_t>(strays_.size());
  searched_.resize(count);
  std::uint32_t half = count;
  if (helper != nullptr) {
    half =
        helper->run(searchSplit_, count, [&](unsigned part, std::uint32_t from, std::uint32_t to) {
          searchStrays(balls, from, to, searches_[part]);
        });
  } else {
    searchStrays(balls, 0, count, searches_[0]);
  }
  // Stage 3: a stray's own list is made afresh; the lists below it gain it
  // where they lack it. Another stray's relisting does the same for the pair,
  // so the order of relisting does not matter.
  for (std::uint32_t s = 0; s < count; ++s) {
    const std::uint32_t i = strays_[s];
    lists_[i].end = lists_[i].start;
    if (balls_[i].reach < 0.0) {
      continue;
    }
    // One that is no longer alone takes the usual allowance, so as not to list
    // many; its neighbours were searched for with it. Until the classes' next
    // update, the entry that others find keeps the wider reach and its point,
    // whose circle holds the new one, which lists more than needed, never less.
    if (searched_[s].again) {
      reference(i, balls[i], allowanceFor(balls[i].velocity, false));
    }
    const Search& search = searches_[s < half ? 0 : 1];
    const Searched& found = searched_[s];
    balls_[i].alone = found.alone;
    const std::uint32_t* const above = search.kept.data() + found.start;
    makeRoom(i, found.above);
    std::copy(above, above + found.above, partners_.begin() + lists_[i].end);
    lists_[i].end += found.above;
    // Entering waits on loading the scattered lists below: each is fetched
    // four balls ahead. Measured on the long game when every list below was
    // entered: 9% off the frame at 10,000 balls (21.1 ms against 23.1). Now a
    // stray enters about 3.5 of 26 there, and it pays only for new balls and
    // those that moved far; fetching one or two ahead made no difference.
    const std::uint32_t* const lower = above + found.above;
    for (std::uint32_t b = 0; b < found.lower; ++b) {
      if (b + 4 < found.lower) {
        __builtin_prefetch(partners_.data() + lists_[lower[b + 4]].start);
      }
      enter(lower[b], i);
    }
  }
}

void BallLists::searchStrays(const std::vector<Ball>& balls, std::size_t from, std::size_t to,
                             Search& search) {
  search.kept.clear();
  for (std::size_t s = from; s < to; ++s) {
    const std::uint32_t i = strays_[s];
    Searched& found = searched_[s];
    found = Searched{static_cast<std::uint32_t>(search.kept.size()), 0, 0, false, false};
    if (balls_[i].reach < 0.0) {
      continue;
    }
    Entry own{balls_[i].reference, balls_[i].reach, i};
    std::uint32_t count = collect(own, UINT32_MAX, 0, search.found);
    const double usual = allowanceFor(balls[i].velocity, false);
    if (count > 0 && balls_[i].allowance > usual) {
      found.again = true;
      own.point = referencePoint(balls[i], usual);
      own.reach = std::abs(static_cast<double>(balls[i].radius)) + usual;
      count = collect(own, UINT32_MAX, 0, search.found);
    }
    found.alone = count == 0;
    // Only those above i need sorting, for its own list: a split with no branch.
    std::vector<std::uint32_t>& all = search.found;
    search.below.resize(count);
    std::uint32_t above = 0;
    for (std::uint32_t f = 0; f < count; ++f) {
      search.below[f - above] = all[above] = all[f];
      above += all[above] > i;
    }
    std::sort(all.begin(), all.begin() + above);
    // Every pair listed together is in its lower ball's list, so a ball below
    // that was listed with where i stood before has it, and its list is not
    // read; nor need it be for one that strays now, whose own list is made
    // afresh. Most of a stray's neighbours are such. Measured on a 2-core
    // Intel Xeon (Sapphire Rapids): the long game at 10,000 balls 0.92 of
    // its frame, at 5,000 balls 0.95.
    std::uint32_t lower = 0;
    for (std::uint32_t b = 0; b < count - above; ++b) {
      const std::uint32_t h = search.below[b];
      search.below[lower] = h;
      lower += !listedTogether(before_[s], Entry{balls_[h].reference, balls_[h].reach, h});
    }
    search.kept.insert(search.kept.end(), all.begin(), all.begin() + above);
    search.kept.insert(search.kept.end(), search.below.begin(), search.below.begin() + lower);
    found.above = above;
    found.lower = lower;
  }
}
