// The retail demo's owner, the platform's operator and support, the realty and lounge owners walk their menus.
import { demo } from './lib.mjs'
import { walkMenus } from './menu-walk.mjs'

walkMenus([
  demo.owner,
  demo.operator,
  'support@demo.tolvaro.test',
  'realty@demo.tolvaro.test',
  'club@demo.tolvaro.test',
])
