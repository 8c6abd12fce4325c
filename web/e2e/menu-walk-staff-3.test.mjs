// The doctor, the affiliate, the wholesalers' riders and a project's client walk their menus.
import { walkMenus } from './menu-walk.mjs'

walkMenus([
  'doctor@demo.tolvaro.test',
  'affiliate@demo.tolvaro.test',
  'rider@demo.tolvaro.test',
  'courier@demo.tolvaro.test',
  'client@demo.tolvaro.test',
])
