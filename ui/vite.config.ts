import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// One script and one style sheet with content-hashed names: the native build compresses them
// into the executable.
export default defineConfig({
  plugins: [react()],
  base: '/',
  build: {
    target: 'es2022',
    cssCodeSplit: false,
    modulePreload: false,
    assetsInlineLimit: 100_000,
    rolldownOptions: {
      output: {
        codeSplitting: false,
        entryFileNames: 'assets/index-[hash].js',
        assetFileNames: 'assets/index-[hash][extname]',
      },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.ts', 'src/**/*.test.tsx'],
  },
});
