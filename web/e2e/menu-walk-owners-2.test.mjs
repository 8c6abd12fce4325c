// The arcade, restaurant, factory and meridian owners walk their menus.
import { walkMenus } from './menu-walk.mjs'

walkMenus([
  'play@demo.tolvaro.test',
  'restaurant@demo.tolvaro.test',
  'factory@demo.tolvaro.test',
  'meridian@demo.tolvaro.test',
])
