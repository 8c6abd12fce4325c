// The owners of the studio, clinic and outreach demos walk their menus.
import { walkMenus } from './menu-walk.mjs'

walkMenus([
  'studio@demo.tolvaro.test',
  'medical@demo.tolvaro.test',
  'outreach@demo.tolvaro.test',
])
