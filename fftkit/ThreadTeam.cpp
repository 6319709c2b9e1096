#include "fftkit/ThreadTeam.h"

#include <system_error>
#include <vector>

#if DDA_THREADING
#include <thread>
#endif

void ThreadTeam::Start(int count, void (*call)(void*, ThreadTeam&, int), void* body)
{
    ThreadTeam team;
#if DDA_THREADING
    std::vector<std::thread> threads;
    if (count > 1) {
        threads.reserve(static_cast<size_t>(count - 1));
        for (int w = 1; w < count; ++w) {
            try {
                threads.emplace_back([&team, call, body, w] {
                    {
                        // Wait until the team knows its size.
                        std::unique_lock<std::mutex> hold(team.lock);
                        team.changed.wait(hold, [&team] { return team.ready; });
                    }
                    call(body, team, w);
                });
            } catch (const std::system_error&) {
                break; // the threads started so far do the work
            }
        }
    }
    {
        std::lock_guard<std::mutex> hold(team.lock);
        team.size = 1 + static_cast<int>(threads.size());
        team.ready = true;
    }
    team.changed.notify_all();
    call(body, team, 0);
    for (std::thread& t : threads) t.join();
#else
    (void)count;
    call(body, team, 0);
#endif
}

void ThreadTeam::Sync()
{
#if DDA_THREADING
    if (size == 1) return;
    std::unique_lock<std::mutex> hold(lock);
    const unsigned mine = generation;
    if (++waiting == size) {
        waiting = 0;
        ++generation;
        hold.unlock();
        changed.notify_all();
        return;
    }
    changed.wait(hold, [this, mine] { return generation != mine; });
#endif
}
