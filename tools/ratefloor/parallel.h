// Runs the measurements side by side, one worker a core.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace zyratefloor {

// Calls job (i) for every i below count, each once, on all cores.
template <typename Job>
void forEachInParallel (size_t count, const Job& job)
{
	std::atomic<size_t> next {0};
	auto work = [&] () {
		for (size_t i = next++; i < count; i = next++)
			job (i);
	};
	const size_t workers =
	    std::min<size_t> (count, std::max (1u, std::thread::hardware_concurrency ()));
	std::vector<std::thread> threads;
	for (size_t w = 1; w < workers; ++w)
		threads.emplace_back (work);
	work ();
	for (std::thread& thread : threads)
		thread.join ();
}

} // namespace zyratefloor
