import { defaultClientConditions } from 'vite';
import { defineConfig } from 'vitest/config';

// The components are written against React's API and run on Preact's compatible layer, a
// fraction of React's weight in the executable; the tests run on the same runtime as the page.
const PREACT = [
  { find: /^react-dom\/client$/, replacement: 'preact/compat/client' },
  { find: /^react-dom$/, replacement: 'preact/compat' },
  { find: /^react\/jsx-(dev-)?runtime$/, replacement: 'preact/jsx-runtime' },
  { find: /^react$/, replacement: 'preact/compat' },
];

// One script and one style sheet with content-hashed names: the native build compresses them
// into the executable.
export default defineConfig({
  base: '/',
  // The tests resolve packages as the page does (a package's browser build), not as Node would.
  resolve: { alias: PREACT, conditions: [...defaultClientConditions] },
  oxc: { jsx: { runtime: 'automatic', importSource: 'preact' } },
  build: {
    target: 'es2022',
    cssCodeSplit: false,
    modulePreload: false,
    assetsInlineLimit: 100_000,
    rolldownOptions: {
      // The icon set marks its modules for servers that render pages; this page has none.
      onwarn(warning, warn) {
        if (warning.code !== 'MODULE_LEVEL_DIRECTIVE') warn(warning);
      },
      output: {
        codeSplitting: false,
        entryFileNames: 'assets/index-[hash].js',
        assetFileNames: 'assets/index-[hash][extname]',
      },
    },
  },
  test: {
    // happy-dom builds a page in a fraction of jsdom's time, which was most of the run; a file
    // that needs jsdom's fuller cascade or focus model says so in its first line.
    environment: 'happy-dom',
    // Each file in a worker thread of its own rather than a child process: a third less time
    // on two cores, every file still isolated from the others.
    pool: 'threads',
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
    // Through Vite like the page's own modules, so that they share its one Preact and the icon
    // set's components take the aliases too.
    server: { deps: { inline: ['lucide-react', '@testing-library/preact'] } },
    // Style sheets are left out of the tests, but for the switch's: whether its checkbox stays
    // invisible is a matter of its rules alone.
    css: { include: [/\/switch\.css$/] },
  },
});
