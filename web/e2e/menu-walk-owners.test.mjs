// The owners of the retail, realty, lounge and restaurant demos, and the platform's team, walk their menus.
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
])
