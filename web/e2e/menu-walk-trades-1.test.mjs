// The studio, medical, outreach and pharmacy owners walk their menus.
import { walkMenus } from './menu-walk.mjs'

walkMenus([
  'studio@demo.tolvaro.test',
  'medical@demo.tolvaro.test',
  'outreach@demo.tolvaro.test',
  'pharmacy@demo.tolvaro.test',
])
