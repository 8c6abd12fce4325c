// The wholesale demos' owners walk their menus.
import { walkMenus } from './menu-walk.mjs'

walkMenus([
  'parts@demo.tolvaro.test',
  'screens@demo.tolvaro.test',
  'medsupply@demo.tolvaro.test',
  'bulkgoods@demo.tolvaro.test',
])
