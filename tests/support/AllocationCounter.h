#pragma once
// Counts calls of the global operator new, for tests that hold a loop to "allocates nothing".
// A test executable gets the counting operators (they replace the global ones for the whole
// executable) by linking raidline_allocation_counter:
//
//   AllocationCounter count;   // counts from here
//   Step(600);
//   EXPECT_EQ(count.Stop(), 0);
//
// Counting is on from construction to Stop() (or destruction). Counters do not nest.

class AllocationCounter final {
 public:
  AllocationCounter();
  ~AllocationCounter();
  AllocationCounter(const AllocationCounter&) = delete;
  AllocationCounter& operator=(const AllocationCounter&) = delete;

  // Stops counting; returns the allocations counted (later calls return the same number).
  long Stop();
  // Allocations counted so far.
  long Count() const;
};
