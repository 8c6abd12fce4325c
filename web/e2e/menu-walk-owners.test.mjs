// The owners of the retail, realty, lounge and restaurant demos, of the wholesale and factory demos, and the
// platform's team, walk their menus.
import { demo } from './lib.mjs'
import { walkMenus } from './menu-walk.mjs'

walkMenus([
  demo.owner,
  demo.operator,
  'support@demo.tolvaro.test',
  'realty@demo.tolvaro.test',
  'club@demo.tolvaro.test',
  'play@demo.tolvaro.test',
  'restaurant@demo.tolvaro.test',
  'factory@demo.tolvaro.test',
  'meridian@demo.tolvaro.test',
  'parts@demo.tolvaro.test',
  'screens@demo.tolvaro.test',
  'medsupply@demo.tolvaro.test',
  'bulkgoods@demo.tolvaro.test',
])
