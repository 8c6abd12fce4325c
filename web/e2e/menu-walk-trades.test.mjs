// The owners of the studio, clinic, pharmacy, outreach, repair, HR, projects and the other trades' demos
// walk their menus.
import { walkMenus } from './menu-walk.mjs'

walkMenus([
  'studio@demo.tolvaro.test',
  'medical@demo.tolvaro.test',
  'outreach@demo.tolvaro.test',
  'pharmacy@demo.tolvaro.test',
  'clinic@demo.tolvaro.test',
  'repair@demo.tolvaro.test',
  'hr@demo.tolvaro.test',
  'projects@demo.tolvaro.test',
  'keystone@demo.tolvaro.test',
  'bistro@demo.tolvaro.test',
  'cuemasters@demo.tolvaro.test',
  'spares@demo.tolvaro.test',
])
