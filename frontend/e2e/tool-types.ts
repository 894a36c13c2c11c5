// Types of the browser and build tools for scripts outside this project's
// folder (the benchmarks), which load the tools at run time and cannot name
// the packages themselves.
export type Playwright = typeof import('playwright-core');
export type Vite = typeof import('vite');
export type Page = import('playwright-core').Page;
