#pragma once
// What every run benchmark does once before timing: point the engine at the
// generated content (LUMBA_ASSET_DIR, else the build's asset folder), give it
// a scratch data folder under the temp directory named `dataFolder`, show
// only errors in the log, fill the fresh-login profile and load the run's content.
// False when the content is missing.

bool setUpRunBenchmark(const char* dataFolder);
