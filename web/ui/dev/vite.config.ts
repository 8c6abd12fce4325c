// Builds the component demo page on its own:
//   npx vite build --config ui/dev/vite.config.ts --outDir /tmp/ui-demo-dist
// then serve that folder and open ui/dev/index.html (?theme=dark for the dark theme).
import { defineConfig } from 'vite'
import react from '@vitejs/plugin-react'
import tailwindcss from '@tailwindcss/vite'
import { fileURLToPath } from 'node:url'

const web = (path: string) => fileURLToPath(new URL(`../../${path}`, import.meta.url))

export default defineConfig({
  // The web folder stays the root so that the style sheet finds the classes of ui/.
  root: web(''),
  base: './',
  plugins: [react(), tailwindcss()],
  define: { __FIREBASE_CONFIGURED__: 'false' },
  resolve: { alias: { '@app': web('app'), '@core': web('core'), '@ui': web('ui'), '@features': web('features') } },
  build: { outDir: '/tmp/ui-demo-dist', emptyOutDir: true, rollupOptions: { input: web('ui/dev/index.html') } },
})
