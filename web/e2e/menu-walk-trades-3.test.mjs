// The keystone, bistro, cuemasters and spares owners walk their menus.
import { walkMenus } from './menu-walk.mjs'

walkMenus([
  'keystone@demo.tolvaro.test',
  'bistro@demo.tolvaro.test',
  'cuemasters@demo.tolvaro.test',
  'spares@demo.tolvaro.test',
])
