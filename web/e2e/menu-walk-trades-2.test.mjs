// The clinic, repair, HR and projects owners walk their menus.
import { walkMenus } from './menu-walk.mjs'

walkMenus([
  'clinic@demo.tolvaro.test',
  'repair@demo.tolvaro.test',
  'hr@demo.tolvaro.test',
  'projects@demo.tolvaro.test',
])
