// A dark viewer of a patient's files: a PDF in a frame, anything else as a picture, with previous and
// next (wrapping round), a counter and a link that opens the file in a new tab. Only http(s) links and
// files picked on this page are shown.
import * as React from 'react'
import { ChevronLeftIcon, ChevronRightIcon, ExternalLinkIcon } from 'lucide-react'
import { Dialog, DialogContent, DialogDescription, DialogTitle } from '@ui/dialog'
import { fileNameOf, isPdfLink, viewableLink } from './medicalRules'

export interface ViewerFile {
  url: string
  name?: string
  /** a picked PDF, whose local link does not end in ".pdf" */
  pdf?: boolean
}

export interface MedicalFileViewerProps {
  files: ViewerFile[]
  /** index of the file shown first; null keeps the viewer closed */
  start: number | null
  onClose: () => void
}

export function MedicalFileViewer({ files, start, onClose }: MedicalFileViewerProps) {
  const [index, setIndex] = React.useState(0)
  React.useEffect(() => {
    if (start !== null) setIndex(start)
  }, [start])
  const open = start !== null && files.length > 0
  const file = files[Math.min(index, files.length - 1)]
  const link = file ? viewableLink(file.url) : null
  const name = file ? file.name || fileNameOf(file.url) : ''
  const step = (by: number) => setIndex((i) => (i + by + files.length) % files.length)

  return (
    <Dialog open={open} onOpenChange={(next) => !next && onClose()}>
      <DialogContent className="max-w-3xl border-gray-800 bg-gray-950 text-gray-100 sm:max-w-3xl">
        <DialogTitle className="text-gray-100">{name}</DialogTitle>
        <DialogDescription className="sr-only">Patient file viewer</DialogDescription>
        <div className="flex h-[60vh] items-center justify-center overflow-hidden rounded-md bg-black">
          {!link ? (
            <p className="text-sm text-gray-400">This file cannot be shown.</p>
          ) : file.pdf || isPdfLink(file.url) ? (
            <iframe title={name} src={link} className="size-full border-0 bg-white" />
          ) : (
            <img src={link} alt={name} className="max-h-full max-w-full object-contain" />
          )}
        </div>
        <div className="flex items-center justify-between text-sm">
          <div className="flex items-center gap-2">
            {files.length > 1 && (
              <button type="button" aria-label="Previous file" className="rounded p-1 hover:bg-gray-800" onClick={() => step(-1)}>
                <ChevronLeftIcon className="size-5" />
              </button>
            )}
            <span data-testid="viewer-counter">
              {Math.min(index, files.length - 1) + 1} / {files.length}
            </span>
            {files.length > 1 && (
              <button type="button" aria-label="Next file" className="rounded p-1 hover:bg-gray-800" onClick={() => step(1)}>
                <ChevronRightIcon className="size-5" />
              </button>
            )}
          </div>
          {link && (
            <a href={link} target="_blank" rel="noopener noreferrer" className="inline-flex items-center gap-1 text-emerald-300 hover:underline">
              <ExternalLinkIcon className="size-4" /> Open in new tab
            </a>
          )}
        </div>
      </DialogContent>
    </Dialog>
  )
}
