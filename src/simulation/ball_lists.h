#pragma once

#include <cstdint>
#include <vector>

#include "simulation/helper_thread.h"
#include "simulation/reach_classes.h"
#include "world/world.h"

// Neighbour lists, each pair in the list of its lower-indexed ball. Each ball
// has a reference point, near where it stood when it was last listed (a little
// ahead along its velocity), and an allowance: how far it may stray from
// there. Two balls are listed together when their reference points are at
// most the sum of their radii and allowances apart. A ball that strays beyond
// its allowance, and every new ball, is relisted before the next pair pass:
// its own list is made afresh where it now is, and it is entered in the lists
// of the lower-indexed balls now near it that lack it. Pairs that drift apart
// stay listed until all the lists are made again, which happens when many
// balls stray at once.
//
// What makes them exact: when a pair pass runs, no ball is farther than its
// allowance from its reference point, so two balls that touch are listed
// together. Balls with a non-finite coordinate touch nothing and are listed
// with none.
class BallLists {
 public:
  // Once a frame, before its sub-steps: notes new balls, changed radii and
  // positions set from outside.
  void prepare(const std::vector<Ball>& balls);

  // Before each pair pass: relists the balls that strayed, or makes all the
  // lists again when that is due. With a helper, two threads search for the
  // balls' neighbours.
  void refresh(const std::vector<Ball>& balls, HelperThread* helper = nullptr);

  // The balls above i that may touch it, in ascending index order.
  const std::uint32_t* above(unsigned i) const { return partners_.data() + lists_[i].start; }
  const std::uint32_t* aboveEnd(unsigned i) const { return partners_.data() + lists_[i].end; }

  // No more pairs are listed than this, in all the lists together.
  std::size_t listedMost() const { return partners_.size(); }

  // Ball i has moved to position. A NaN distance leaves it as it is: a ball
  // with a non-finite coordinate never gets a finite one again. Two threads
  // may report at once, each in ascending order: part 1's balls all above
  // part 0's.
  void moved(unsigned i, const Vector2D& position, unsigned part = 0) {
    Listed& ball = balls_[i];
    const Vector2D strayed = position - ball.reference;
    if (square(strayed.x) + square(strayed.y) > ball.allowanceSquared && !ball.stray) {
      ball.stray = true;
      (part == 0 ? strays_ : straysAbove_).push_back(i);
    }
  }

 private:
  using Entry = CellGrid::Entry;

  void makeAll(const std::vector<Ball>& balls, HelperThread* helper);
  // What a search for the neighbours of strays found: for each, those above
  // it, sorted, and then the balls below whose lists may lack it. Each thread
  // has its own, on cache lines of its own (see straysAbove_).
  struct alignas(64) Search {
    std::vector<std::uint32_t> found, below, kept;
  };
  // Where in its search's kept a stray's neighbours are.
  struct Searched {
    std::uint32_t start, above, lower;
    bool alone;
    bool again;  // no longer alone: searched for with the usual allowance
  };

  void relistStrays(const std::vector<Ball>& balls, HelperThread* helper);
  void searchStrays(const std::vector<Ball>& balls, std::size_t from, std::size_t to,
                    Search& search);
  // Sets ball i's reference point from where it is now, with the given allowance.
  void reference(std::uint32_t i, const Ball& ball, double allowance);
  std::size_t collect(const Entry& own, std::uint32_t below, std::size_t count,
                      std::vector<std::uint32_t>& found) const;
  // Makes room in ball i's list for more entries.
  void makeRoom(std::uint32_t i, std::uint32_t more);
  // Enters i in ball h's list, unless it is there.
  void enter(std::uint32_t h, std::uint32_t i);

  // How a ball was listed.
  struct Listed {
    Vector2D reference = Vector2D(NAN, NAN);
    double allowanceSquared = 0.0;  // shrunk for the rounding of the distances
    double allowance = 0.0;
    double reach = -1.0;  // radius plus allowance; negative: touches nothing
    int radius = 0;
    bool stray = true;
    bool alone = false;  // listed with none when last relisted
  };
  // Where a ball's list lies in partners_. Kept apart from the rest, as the
  // pair pass reads every ball's and a relisting those of scattered balls:
  // five to a cache line rather than one. Measured: most scenes' frames 1-5%
  // faster, the long game at 5,000 balls within the noise.
  struct List {
    std::uint32_t start = 0, end = 0, roomEnd = 0;
  };

  bool remake_ = true;
  std::vector<Listed> balls_;
  std::vector<List> lists_;
  std::vector<std::uint32_t> strays_;
  // Reported by part 1. What one thread writes while the other works lies on
  // cache lines of its own, apart from what the other writes: a write to a
  // line that the other processor holds waits for it to give the line up.
  // Measured on the long game at 5,000 balls, against these next to each
  // other: the searches 1.33 to 1.39 M cycles a thread a frame instead of
  // 1.45 to 1.53, applying the pushes with the integration 2.01 to 2.09
  // instead of 2.11 to 2.23; the frame 0.98 of its time at 5,000 balls and at
  // 10,000.
  alignas(64) std::vector<std::uint32_t> straysAbove_;
  std::vector<Entry> before_;  // where each stray was listed until now
  ReachClasses classes_;
  std::vector<std::uint32_t> found_;
  std::vector<std::uint32_t> foundSecond_;  // by the second thread, when all are made
  Search searches_[2];                      // of each thread
  Split searchSplit_, makeSplit_;
  std::vector<Searched> searched_;
  std::vector<std::uint32_t> foundStart_;
  std::vector<std::uint32_t> partners_;
  std::size_t compactSize_ = 0;  // of partners_ when the lists were all made
};
