// The retail and realty demos' employees walk their menus.
import { demo } from './lib.mjs'
import { walkMenus } from './menu-walk.mjs'

walkMenus([
  demo.manager,
  demo.cashier,
  demo.technician,
  demo.staff,
  'agent@demo.tolvaro.test',
])
