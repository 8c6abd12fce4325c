// The floor manager, attendant, waiter, project manager and receptionist walk their menus.
import { walkMenus } from './menu-walk.mjs'

walkMenus([
  'floor@demo.tolvaro.test',
  'attendant@demo.tolvaro.test',
  'waiter@demo.tolvaro.test',
  'pm@demo.tolvaro.test',
  'reception@demo.tolvaro.test',
])
