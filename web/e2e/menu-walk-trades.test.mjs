// The owners of the studio, clinic, outreach, factory and pharmacy demos walk their menus.
import { walkMenus } from './menu-walk.mjs'

walkMenus([
  'studio@demo.tolvaro.test',
  'medical@demo.tolvaro.test',
  'outreach@demo.tolvaro.test',
  'factory@demo.tolvaro.test',
  'pharmacy@demo.tolvaro.test',
])
