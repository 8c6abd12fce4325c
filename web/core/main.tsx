import { createRoot } from 'react-dom/client'
import './index.css'

createRoot(document.getElementById('root')!).render(<div className="p-8 text-xl">Tolvaro POS</div>)
