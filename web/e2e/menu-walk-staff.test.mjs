// The demos' employees (the wholesalers' riders among them), the doctor, the affiliate and a project's
// client walk their menus.
import { demo } from './lib.mjs'
import { walkMenus } from './menu-walk.mjs'

walkMenus([
  demo.manager,
  demo.cashier,
  demo.technician,
  demo.staff,
  'agent@demo.tolvaro.test',
  'floor@demo.tolvaro.test',
  'attendant@demo.tolvaro.test',
  'waiter@demo.tolvaro.test',
  'pm@demo.tolvaro.test',
  'reception@demo.tolvaro.test',
  'doctor@demo.tolvaro.test',
  'affiliate@demo.tolvaro.test',
  'rider@demo.tolvaro.test',
  'courier@demo.tolvaro.test',
  'client@demo.tolvaro.test',
])
